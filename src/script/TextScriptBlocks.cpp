// Running a script block of a text.
#include "script/TextScriptBlocks.h"

#include "effect/script/ScriptResource.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "script/ScriptPluginInstance.h"

namespace Plugin {

std::wstring TextScriptBlocks::expandScript(
    const std::wstring& block, ScriptPlugin& engine, Effect::EffectBase* effect, Effect::VideoContext& context)
{
    const std::wstring code = !block.empty() && block[0] == L'=' ? L"mes(" + block.substr(1) + L")" : block;
    try {
        auto script = std::make_shared<Effect::ScriptResource>();
        script->name = L"text";
        script->text = System::toNarrow(code);
        // A block is part of the project file, which anybody may hand the user, so it runs
        // in the restricted state, as the script control does: no files, no system, no
        // native code.
        auto run = engine.createEffectInstance(effect, context, script, true);
        run->executeEffect(script->text);
        return run->message;
    } catch (const std::exception& e) {
        System::Log::warn("Effect::TextInput::expandScript", "script exception: %s", e.what());
        return {};
    }
}

} // namespace Plugin
