// Effect::ScriptEffectDropFile: the script effects that stand for script files take a file
// given to their object into their first file parameter, and show that parameter's path
// when its button is pressed.
#pragma once

#include "effect/script/ScriptEffect.h"

namespace Effect {

class EffectItemFile;

class ScriptEffectDropFile : public ScriptEffect {
public:
    using ScriptEffect::ScriptEffect;

    // Any file, when the script declares a file parameter; the path is not examined.
    bool isSupportedFile(const std::wstring& path) override;
    bool onEvent(EffectEvent& event) override;
    // The file row shows the information tooltip of the effect.
    void attachSetting(ItemControlParent& block) override;

private:
    EffectItemFile* fileItem() const;
};

} // namespace Effect
