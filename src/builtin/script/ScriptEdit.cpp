// The script control effect.
#include "builtin/script/ScriptEdit.h"

#include "foundation/InstalledHook.h"
#include "foundation/StringHelper.h"
#include "media/ResourceBuffer.h"

namespace Effect {

namespace {

// Runs the typed text on an engine obtained through one shared finder. The finder must be
// installed before the default constructor runs, since that is where the common resource picks up
// its engine. Instances from createInstance reuse that resource and do no lookup of their own.
System::InstalledHook<ScriptEffect::EngineFinder>& finderHook()
{
    static System::InstalledHook<ScriptEffect::EngineFinder> hook;
    return hook;
}

} // namespace

ScriptEdit::ScriptEdit()
    : ScriptEffect(displayName, typeFilter, mediaVideo, L"アニメーション効果")
{
    createCommonResource();
}

ScriptEdit::ScriptEdit(std::shared_ptr<CommonResource> resource)
    : ScriptEffect(std::move(resource), typeFilter, mediaVideo, L"アニメーション効果")
{
}

void ScriptEdit::setEngineFinder(EngineFinder finder) { finderHook().install(std::move(finder)); }

void ScriptEdit::createCommonResource()
{
    // The base step comes first because the engine check below dereferences resource().
    ScriptEffect::createCommonResource();
    const EngineFinder finder = finderHook().current();
    // An engine already set is kept; with no finder installed nothing is assigned.
    if (finder && !resource()->engine)
        resource()->engine = finder(nullptr);
}

std::unique_ptr<Media::ResourceBuffer> ScriptEdit::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> picture)
{
    if (script.text.empty())
        return picture;
    return runText(section, std::move(picture), System::toNarrow(script.text), "Effect::ScriptEdit::filterVideo");
}

std::shared_ptr<EffectBase> ScriptEdit::createInstance() { return std::make_shared<ScriptEdit>(resource()); }

} // namespace Effect
