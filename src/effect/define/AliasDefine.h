// The definition of an alias file: a saved object ("object") or effect ("effect") that
// the menus offer beside the registered effects.
#pragma once

#include <cstdint>
#include <string>

#include "effect/define/EffectMenuDefine.h"

namespace Effect {

class AliasDefine : public EffectMenuDefine {
public:
    static constexpr uint8_t kindObject = 100;
    static constexpr uint8_t kindEffect = 101;

    // Menu settings in "Effect.<extension>.<alias name>", with an empty default label.
    AliasDefine(std::wstring aliasName, std::wstring extension, uint8_t aliasKind, int order);

    std::wstring getName() const override;
    uint8_t getType() override;
    // The media type, class and capability of the effect the alias file holds, read from
    // the file the first time they are asked (0 while the file cannot be read).
    uint8_t getMediaType() override;
    uint8_t getEffectClass() override;
    bool isFilterObjectCapable() override;
    bool isListExcluded() override;
    void createObject(int layer, int frame, bool asFilterObject) override;
    void applyToObject(const std::shared_ptr<Edit::Object>& object, const std::shared_ptr<EffectBase>& position,
        bool replace) override;
    bool isDefineOf(const EffectBase& effect) const override;

    // "%Alias%/<alias name>.<extension>", expanded.
    std::wstring getFilePath() const;

    const std::wstring aliasName;
    const std::wstring extension;
    const uint8_t aliasKind;
    uint8_t cachedMediaType = 0;
    uint8_t cachedEffectClass = 0;
    uint8_t cachedFilterObjectCapable = 0;

private:
    void loadAlias();
};

} // namespace Effect
