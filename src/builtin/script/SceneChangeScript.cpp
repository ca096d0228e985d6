// Scene changes run by scripts. The frame before the transition is rendered into the
// section by the transition's pre-input step; without it nothing is drawn and the frame
// keeps its current picture.
#include "builtin/script/SceneChangeScript.h"

#include <algorithm>

#include "builtin/transition/SceneChange.h"
#include "foundation/Log.h"
#include "media/ResourceBuffer.h"
#include "render/RenderSection.h"
#include "render/RenderVideoWorker.h"

namespace Effect {

namespace {
// Runs a scene-change script in two steps that share the render section. preInputVideo has the
// built-in scene change order the earlier frame, and controlVideo later takes it from
// preInputResult, computes the progress and passes both to the script. Both constructors set the
// same class flags, because createInstance builds its instances through the resource constructor.
constexpr const char* place = "Effect::SceneChangeScript::controlVideo";
}

SceneChangeScript::SceneChangeScript(const std::wstring& name)
    : ScriptEffectDropFile(name, typeControl, mediaVideo, L"シーンチェンジ")
{
    effectClass = classSceneChange;
    filterObjectCapable = 1;
}

SceneChangeScript::SceneChangeScript(std::shared_ptr<CommonResource> resource)
    : ScriptEffectDropFile(std::move(resource), typeControl, mediaVideo, L"シーンチェンジ")
{
    effectClass = classSceneChange;
    filterObjectCapable = 1;
}

void SceneChangeScript::preInputVideo(RenderContext& section) { SceneChange::orderBeforeImage(section); }

void SceneChangeScript::controlVideo(RenderContext& context)
{
    auto* section = dynamic_cast<Render::RenderSection*>(&VideoContext::of(context));
    if (!section || !section->preInputResult) {
        System::Log::warn(place, "no before frame buffer");
        return;
    }
    // preInputResult is held through a more general type, and the resource image passed on below
    // comes from a RenderingBuffer.
    auto* before = dynamic_cast<Render::RenderVideoWorker::RenderingBuffer*>(section->preInputResult.get());
    if (!before) {
        System::Log::warn(place, "invalid before frame buffer");
        return;
    }
    const int start = section->object ? section->object->start : 0;
    const int end = section->object ? section->object->end : 0;
    // The divisor is at least 1, so an object whose start equals its end does not divide by zero.
    // With start 100, end 140 and time 110 the progress is 0.25; times outside the span clamp to 0
    // or 1.
    const float progress = std::clamp(
        static_cast<float>(section->time - start) / static_cast<float>(std::max(1, end - start)), 0.0f, 1.0f);
    runScript(context, before->createResourceBuffer(true), place, progress);
}

DrawRecord SceneChangeScript::getOutputView(RenderContext& section) { return VideoContext::of(section).drawRecord; }

std::shared_ptr<EffectBase> SceneChangeScript::createInstance()
{
    return std::make_shared<SceneChangeScript>(resource());
}

} // namespace Effect
