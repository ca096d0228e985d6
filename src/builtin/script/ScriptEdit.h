// Effect::ScriptEdit: the script control: Lua typed into its one text item runs over the
// object's image on the default script engine, in a state without file or system access.
#pragma once

#include "effect/item/EffectItemText.h"
#include "effect/script/ScriptEffect.h"

namespace Effect {

class ScriptEdit : public ScriptEffect {
public:
    static constexpr const wchar_t* displayName = L"スクリプト制御";

    ScriptEdit();
    explicit ScriptEdit(std::shared_ptr<CommonResource> resource);

    // The default engine's runner: the script host installs it (builtin sits below it).
    static void setEngineFinder(EngineFinder finder);

    void createCommonResource() override;
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> picture) override;
    std::shared_ptr<EffectBase> createInstance() override;

    EffectItemText script { items, L"スクリプト", L"" };
};

} // namespace Effect
