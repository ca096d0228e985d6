// Installing and removing the script host's hooks in the effects that need it.
#include "script/ScriptHostHooks.h"

#include "builtin/input/TextObjectInput.h"
#include "builtin/script/ScriptEdit.h"
#include "effect/context/VideoContext.h"
#include "effect/script/ScriptResource.h"
#include "script/ScriptPluginInstance.h"
#include "script/ScriptService.h"

namespace Plugin {

namespace {

// One text block on the default engine. A block is part of the project file, which anybody
// may hand the user, so it runs in the restricted state, as the script control does: no
// files, no system, no native code. A text drawn outside a render (the setting pane's
// preview of the object's name, for one) runs with an empty context.
std::wstring runTextBlock(const ScriptService& service, Effect::TextObjectInput& effect, Effect::RenderContext* section,
    const std::string& code)
{
    auto script = std::make_shared<Effect::ScriptResource>();
    script->name = L"text";
    script->text = code;
    Effect::VideoContext empty;
    Effect::VideoContext& context = section ? Effect::VideoContext::of(*section) : empty;
    auto run = service.findScriptPlugin(nullptr)->createEffectInstance(&effect, context, script, true);
    run->executeEffect(script->text);
    return run->message;
}

} // namespace

ScriptHostHooks::ScriptHostHooks(const ScriptService& service)
{
    Effect::ScriptEdit::setEngineFinder([&service](const std::string* key) { return service.effectEngine(key); });
    Effect::TextObjectInput::setScriptRunner(
        [&service](Effect::TextObjectInput& effect, Effect::RenderContext* section, const std::string& code) {
            return runTextBlock(service, effect, section, code);
        });
}

ScriptHostHooks::~ScriptHostHooks()
{
    Effect::ScriptEdit::setEngineFinder({});
    Effect::TextObjectInput::setScriptRunner({});
}

} // namespace Plugin
