// The scene input. A nested scene is rendered by the same worker, ahead of the object's
// own drawing step; the worker's recursion guard refuses a scene that would contain
// itself (with a WARN), so such an object shows nothing instead of recursing.
#include "builtin/input/SceneInput.h"

#include <algorithm>
#include <cmath>

#include "edit/Scene.h"
#include "effect/context/SceneLookup.h"
#include "media/AudioBuffer.h"
#include "media/ResourceBuffer.h"
#include "render/AudioSection.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderSection.h"
#include "render/RenderVideoWorker.h"
#include "render/VideoSceneWalk.h"

namespace Effect {

namespace {
// A nested render's picture for the drawing step.
class ScenePicture : public Render::PreInputBuffer {
public:
    // Set by preInputVideo and read by inputVideo; it may be null when the nested render gave
    // nothing.
    std::shared_ptr<Render::PreInputBuffer> rendered;
};
} // namespace

SceneInput::SceneInput()
{
    // Both base classes have members of these names, so each side is qualified: the media timing
    // reads the catalogue's items through the pointers.
    InputMovieEffect::playPosition = &(this->SceneLoad::playPosition);
    playSpeed = &speed;
    InputMovieEffect::loop = &(this->SceneLoad::loop);
    // No file is opened that could tell what it contains, so a scene is declared to have both
    // kinds from the start.
    hasVideo = hasAudio = true;
}

std::shared_ptr<EffectBase> SceneInput::createInstance() { return std::make_shared<SceneInput>(); }

// The section's time is turned into seconds of the nested scene by getPlayPosition, then into a
// frame at the nested scene's own rate, so the two scenes may differ in rate. Picture and sound
// both use this mapping.
int SceneInput::nestedFrame(const RenderContext& section, const Edit::Scene& outer, const Edit::Scene& nested)
{
    if (nested.videoRate <= 0 || nested.videoScale <= 0)
        return -1;
    // lastFrame is the number of the last frame, counted from 0, so the length is one frame more.
    // A last frame of 299 at 30/1 gives 300 frames, or 10 seconds; a negative one counts as a
    // scene of one frame.
    const int last = std::max(0, nested.lastFrame);
    // Render workers drawing frames of this object at once each record the facts and
    // read them back for the play position.
    std::lock_guard lock(factsMutex_);
    mediaLength = double(last + 1) * nested.videoScale / nested.videoRate;
    frameRate = double(nested.videoRate) / nested.videoScale;
    // Raising both parts to at least 1 keeps a negative value from turning into a huge unsigned
    // one and keeps zero out of the rate.
    const SceneRate rate { static_cast<uint32_t>(std::max(1, outer.videoRate)),
        static_cast<uint32_t>(std::max(1, outer.videoScale)) };
    const double t = getPlayPosition(section, rate);
    // At 30000/1001, a position of 2.5 seconds is 74.93 frames and shows frame 75.
    const double frame = std::round(t * nested.videoRate / nested.videoScale);
    // A position that is not finite shows frame 0. The clamp holds the far end too: 10 seconds of
    // the 300-frame scene would be frame 300 and becomes 299.
    return static_cast<int>(std::isfinite(frame) ? std::clamp(frame, 0.0, double(last)) : 0.0);
}

void SceneInput::preInputVideo(RenderContext& context)
{
    auto* section = dynamic_cast<Render::RenderSection*>(&VideoContext::of(context));
    if (!section)
        return;
    // Dropped before the checks, so that an early return leaves no earlier picture for inputVideo
    // to hand over.
    section->preInputResult.reset();
    auto* worker = dynamic_cast<Render::RenderVideoWorker*>(section->worker);
    if (!worker || scene.value <= 0 || !section->scene)
        return;
    const std::shared_ptr<Edit::Scene> nested = worker->findScene(scene.value);
    if (!nested)
        return;
    const int frame = nestedFrame(context, *section->scene, *nested);
    if (frame < 0)
        return;
    // The wrapper type lets inputVideo recognise its own result among other kinds of pre-input
    // buffers.
    auto picture = std::make_shared<ScenePicture>();
    picture->rendered = worker->renderNestedScene(*nested, frame, frame, Render::VideoSceneWalk::noLayerLimit);
    section->preInputResult = std::move(picture);
}

std::unique_ptr<Media::ResourceBuffer> SceneInput::inputVideo(RenderContext& context)
{
    auto* section = dynamic_cast<Render::RenderSection*>(&VideoContext::of(context));
    // Each step of this chain yields null when the one before failed or the buffer is of another
    // type, so the single test below covers all the cases.
    auto* picture = section ? dynamic_cast<ScenePicture*>(section->preInputResult.get()) : nullptr;
    auto* frame = picture ? dynamic_cast<Media::RenderBuffer*>(picture->rendered.get()) : nullptr;
    if (!frame || !frame->getTexture())
        return nullptr;
    return frame->createResourceBuffer(true);
}

namespace {
class SceneSamples : public Render::PreInputBuffer {
public:
    Media::AudioBuffer samples;
};
} // namespace

void SceneInput::preInputAudio(RenderContext& context)
{
    auto* section = dynamic_cast<Render::AudioSection*>(&AudioContext::of(context));
    if (!section)
        return;
    // As with the picture, the old samples go first, so that a refused scene is silent.
    section->preInputResult.reset();
    if (!section->worker || scene.value <= 0 || !section->scene)
        return;
    const std::shared_ptr<Edit::Scene> nested = section->worker->findScene(scene.value);
    if (!nested)
        return;
    const int frame = nestedFrame(context, *section->scene, *nested);
    if (frame < 0)
        return;
    auto result = std::make_shared<SceneSamples>();
    // The samples are complete before the result is placed in the section.
    section->worker->renderSceneAudio(*nested, frame, result->samples);
    section->preInputResult = std::move(result);
}

std::unique_ptr<Media::AudioBuffer> SceneInput::inputAudio(RenderContext& context)
{
    auto* section = dynamic_cast<Render::AudioSection*>(&AudioContext::of(context));
    auto* result = section ? dynamic_cast<SceneSamples*>(section->preInputResult.get()) : nullptr;
    if (!result || result->samples.samples() <= 0)
        return nullptr;
    // The caller receives a buffer of its own, while the section keeps the rendered one.
    return result->samples.clone();
}

const wchar_t* SceneInput::getDisplayName() const
{
    if (scene.value > 0)
        if (auto name = SceneLookup::nameOf(scene.value); name && !name->empty()) {
            // The returned pointer needs storage that outlives the local name. It holds until a
            // later call assigns the member again.
            displayName_ = *name;
            return displayName_.c_str();
        }
    return SceneLoad::getDisplayName();
}

} // namespace Effect
