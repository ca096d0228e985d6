// The definition of a registered effect: its menu settings, its prototype instance
// (which holds the default settings) and its default-settings file.
#pragma once

#include <memory>
#include <string>

#include "effect/define/EffectMenuDefine.h"

namespace Effect {

class EffectDefine : public EffectMenuDefine {
public:
    // The catalogue's lookup of definitions by name; null when there is none.
    using Finder = std::function<EffectDefine*(const std::wstring& name)>;
    static void setFinder(Finder finder);
    // The definition of that name; throws "not found effect." when there is none.
    static EffectDefine& find(const std::wstring& name);
    // The definition of that name, or null: for lookups where none is an expected answer
    // (an effect made before the one it borrows from), which must log no error.
    static EffectDefine* findIf(const std::wstring& name);

    // Menu settings in "Effect.<name>"; the label defaults to the prototype's category.
    // Builds the prototype's common resource.
    EffectDefine(std::shared_ptr<EffectBase> prototype, int order);
    ~EffectDefine() override;

    std::wstring getName() const override;
    std::wstring getDisplayName() const override;
    uint8_t getType() override;
    uint8_t getMediaType() override;
    uint8_t getEffectClass() override;
    bool isFilterObjectCapable() override;
    bool isListExcluded() override;
    void createObject(int layer, int frame, bool asFilterObject) override;
    void applyToObject(const std::shared_ptr<Edit::Object>& object, const std::shared_ptr<EffectBase>& position,
        bool replace) override;
    bool isDefineOf(const EffectBase& effect) const override;

    // A new instance sharing the prototype's common resource (values not copied).
    std::shared_ptr<EffectBase> createEffect();
    // The output an object of this input needs: the one of the default-settings file,
    // else the standard output of the prototype's media.
    EffectDefine& getOutputEffect();

    std::wstring getDefaultEffectFilePath() const;
    // Reads the default-settings file into the prototype, once until the next save.
    void loadDefaultEffect();
    // Writes the default-settings file from an effect of this definition (and its output).
    void saveDefaultEffect(EffectBase& effect, EffectBase* output);
    // Deletes the default-settings file and gives the prototype the values of a fresh
    // instance.
    void resetDefaultSettings();

    const std::shared_ptr<EffectBase> prototype;
    // Item names that presets leave out, separated by '|'; defaults to system.conf's entry.
    System::Config::String presetExclude;
    std::shared_ptr<EffectBase> defaultOutputEffect;
    EffectDefine* outputDefine = nullptr;
    uint8_t defaultsLoaded = 0;
    uint8_t listExcluded = 0;
};

} // namespace Effect
