// Installing and removing the script host's hooks in the effects that need it.
#include "script/ScriptHostHooks.h"

#include "builtin/input/TextObjectInput.h"
#include "builtin/script/ScriptEdit.h"
#include "effect/context/VideoContext.h"
#include "script/ScriptService.h"
#include "script/TextScriptBlocks.h"

namespace Plugin {

namespace {

// One text block on the default engine. A text drawn outside a render (the setting pane's
// preview of the object's name, for one) runs with an empty context.
std::wstring runTextBlock(const ScriptService& service, Effect::TextObjectInput& effect, Effect::RenderContext* section,
    const std::wstring& block)
{
    Effect::VideoContext empty;
    Effect::VideoContext& context = section ? Effect::VideoContext::of(*section) : empty;
    return TextScriptBlocks::expandScript(block, *service.findScriptPlugin(nullptr), &effect, context);
}

} // namespace

ScriptHostHooks::ScriptHostHooks(const ScriptService& service)
{
    Effect::ScriptEdit::setEngineFinder([&service](const std::string* key) { return service.effectEngine(key); });
    Effect::TextObjectInput::setScriptRunner(
        [&service](Effect::TextObjectInput& effect, Effect::RenderContext* section, const std::wstring& block) {
            return runTextBlock(service, effect, section, block);
        });
}

ScriptHostHooks::~ScriptHostHooks()
{
    Effect::ScriptEdit::setEngineFinder({});
    Effect::TextObjectInput::setScriptRunner({});
}

} // namespace Plugin
