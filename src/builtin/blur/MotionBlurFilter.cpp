// The motion blur. The trail of a frame is built afresh for every frame from the moments
// before it, so the pixels of a frame never depend on which frames were rendered before
// it, on which worker, or in what order: a frame reached by a jump is the frame reached
// by playing. Each frame of the object adds n moments 1 / n frame apart, and every moment
// lets the older trail keep the share `decay` of its weight, as if the frames had been
// rendered one after another from the object's start into one accumulation.
#include "builtin/blur/MotionBlurFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "builtin/deformation/TempDraw.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/context/VideoContext.h"
#include "effect/output/OutputShaderEffect.h"
#include "foundation/Log.h"
#include "media/ResourceBuffer.h"
#include "render/PreInputBuffer.h"
#include "render/RenderSection.h"
#include "render/RenderVideoWorker.h"

namespace Effect {

namespace {

// Source × (1 - second alpha) + target × second alpha.
constexpr int crossfade = 5;

// The trail of one render of the object (or of the frame, inside a filter object): made
// by the walk, filled by the sub-frame renders on the object worker in posting order and
// taken by the object's own render, which the walk posts after them.
struct Trail : Render::PreInputBuffer {
    const MotionBlurFilter* owner = nullptr;
    uint32_t width = 0, height = 0;
    bool wholeFrame = false; // the filter object's trail of the layers below it
    std::unique_ptr<Media::ResourceBuffer> buffer; // object worker only
};

// What a sub-frame render of the object carries: the trail it adds to and its decay.
struct TrailStep : Render::PreInputBuffer {
    std::shared_ptr<Trail> trail;
    float decay = 0;
};

// The empty trail, on the object worker; none when the picture cannot be made.
void startTrail(Trail& trail)
{
    trail.buffer = std::make_unique<Media::ResourceBuffer>(trail.width, trail.height);
    if (trail.buffer->getTexture())
        trail.buffer->clear(0, 0, 0, 0);
    else
        trail.buffer.reset();
}

Render::RenderSection* renderSection(RenderContext& context)
{
    return dynamic_cast<Render::RenderSection*>(&VideoContext::of(context));
}

} // namespace

MotionBlurFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load(
        accumulate, "MotionBlurAccumulate", "Effect::MotionBlurFilter::CommonResource::CommonResource");
}

MotionBlurFilter::MotionBlurFilter()
    : SharedResourceEffect(L"モーションブラー", typeFilter, mediaVideo, mediaVideo, L"ぼかし")
{
    filterObjectCapable = 1;
}

Media::PixelShader& MotionBlurFilter::accumulateShader()
{
    ensureCommonResource();
    return commonResource->accumulate;
}

float MotionBlurFilter::decayAt(double interval, int n, double position, const ObjectFrames& object)
{
    constexpr double pi = std::numbers::pi;
    position = std::clamp(position, static_cast<double>(object.start), static_cast<double>(object.end));
    const double e = interval * n;
    double decay = 1 - 1 / (e / pi + 1);
    // Near the object's ends the trail is shorter: it has had no time to grow, or it
    // must be gone by the last frame.
    if (const double h = (position - object.start) * n; e > h)
        decay = std::min(decay, 1 - 1 / (h / pi + 1));
    if (const double l = (object.end - position) * n; l < e)
        decay = std::min(decay, 1 - 1 / (l / pi + 1));
    return static_cast<float>(std::clamp(decay, 0.0, 1.0));
}

std::vector<MotionBlurFilter::SubFrame> MotionBlurFilter::trailOf(
    double time, const ObjectFrames& object, const std::function<Setting(double frame)>& settingAt)
{
    std::vector<SubFrame> moments;
    const auto first = static_cast<double>(object.start);
    const auto last = static_cast<double>(object.end);
    double kept = 1; // the weight the moments not yet added still have
    for (double frame = time; frame >= first && kept >= droppedWeight; frame -= 1) {
        const Setting setting = settingAt(frame);
        if (!(setting.interval > 0))
            break; // that frame was not blurred: the trail starts after it
        const int n = std::clamp(setting.resolution, 1, 100);
        const float decay = decayAt(setting.interval, n, frame, object);
        for (int i = 0; i < n && kept >= droppedWeight; ++i) {
            moments.push_back({ std::clamp(frame - static_cast<double>(i) / n, first, last), decay });
            kept *= decay;
            if (static_cast<int>(moments.size()) >= mostSubFrames)
                kept = 0;
        }
    }
    std::reverse(moments.begin(), moments.end());
    return moments;
}

std::vector<MotionBlurFilter::SubFrame> MotionBlurFilter::trailOf(RenderContext& section) const
{
    if (!section.object)
        return {};
    return trailOf(VideoContext::of(section).time, *section.object, [&](double frame) {
        Setting setting;
        setting.interval = interval.getValueAtFrame(section, frame);
        setting.resolution = static_cast<int>(std::round(resolution.getValueAtFrame(section, frame)));
        return setting;
    });
}

void MotionBlurFilter::preInputVideo(RenderContext& context)
{
    Render::RenderSection* section = renderSection(context);
    if (!section || !section->scene)
        return;
    // A sub-frame render of a motion blur draws the object once, without a trail of its own.
    if (dynamic_cast<TrailStep*>(section->motionTrail.get()))
        return;
    // The camera's free view in the preview edits the scene: the object is drawn sharp.
    if (section->drawRecord.camera && section->cameraFreeView)
        return;
    if (!dynamic_cast<Render::RenderVideoWorker*>(section->worker))
        return;
    const std::vector<SubFrame> moments = trailOf(*section);
    if (moments.empty())
        return;
    if (section->frameFilterPass)
        orderFrameTrail(*section, moments);
    else
        orderObjectTrail(*section, moments);
}

void MotionBlurFilter::orderObjectTrail(Render::RenderSection& section, const std::vector<SubFrame>& moments)
{
    auto& worker = static_cast<Render::RenderVideoWorker&>(*section.worker);
    const std::shared_ptr<Edit::Object> head
        = section.chain && !section.chain->empty() ? section.chain->front() : section.currentObject;
    if (!head)
        return;
    auto trail = std::make_shared<Trail>();
    trail->owner = this;
    // The frame's own size: the target's picture is made by a task still waiting to run.
    trail->width = static_cast<uint32_t>(std::max(0, section.sceneWidth));
    trail->height = static_cast<uint32_t>(std::max(0, section.sceneHeight));
    if (trail->width == 0 || trail->height == 0)
        return;
    worker.postObjectTask([trail] { startTrail(*trail); });
    for (const SubFrame& moment : moments) {
        auto copy = std::make_shared<Render::RenderSection>(section);
        copy->anchorList = nullptr;
        auto step = std::make_shared<TrailStep>();
        step->trail = trail;
        step->decay = moment.decay;
        copy->motionTrail = std::move(step);
        copy->time = moment.time;
        copy->frame = static_cast<int>(std::trunc(moment.time));
        copy->setCurrentObject(head);
        copy->buildEffectChain(Render::RenderSection::mediaVideo);
        copy->addGroupControls();
        copy->preInputVideo();
        worker.postObjectTask([copy, &worker] {
            // Each moment sees the previous object's picture as the object's own render
            // will, which still takes it afterwards: the moment reads it through a share.
            std::unique_ptr<Media::ResourceBuffer> previous
                = worker.keptObjectBuffer ? worker.keptObjectBuffer->share() : nullptr;
            copy->renderObject(previous);
        });
    }
    section.motionTrail = std::move(trail);
}

void MotionBlurFilter::orderFrameTrail(Render::RenderSection& section, const std::vector<SubFrame>& moments)
{
    auto& worker = static_cast<Render::RenderVideoWorker&>(*section.worker);
    auto trail = std::make_shared<Trail>();
    trail->owner = this;
    trail->wholeFrame = true;
    trail->width = static_cast<uint32_t>(std::max(0, section.scene->width));
    trail->height = static_cast<uint32_t>(std::max(0, section.scene->height));
    if (trail->width == 0 || trail->height == 0)
        return;
    worker.postObjectTask([trail] { startTrail(*trail); });
    accumulateShader();
    const std::shared_ptr<CommonResource> resource = commonResource;
    for (const SubFrame& moment : moments) {
        // The layers below the filter object at that moment, added as they arrive.
        worker.renderNestedSceneAt(*section.scene, moment.time, section.layerIndex - 1, nullptr,
            [trail, resource, decay = moment.decay](Media::RenderBuffer* frame) {
                if (!trail->buffer || !frame || !frame->getTexture()) {
                    System::Log::warn("Effect::MotionBlurFilter::preInputVideo", "no motion frame buffer");
                    return;
                }
                FilterPass::drawOnto("Effect::MotionBlurFilter::preInputVideo", resource->accumulate, *trail->buffer,
                    nullptr, crossfade, Media::constantBytes(decay), { frame->getTexture() });
            });
    }
    section.motionTrail = std::move(trail);
}

std::unique_ptr<Media::ResourceBuffer> MotionBlurFilter::filterVideo(
    RenderContext& context, std::unique_ptr<Media::ResourceBuffer> image)
{
    VideoContext& video = VideoContext::of(context);
    Render::RenderSection* section = renderSection(context);
    if (!section)
        return image;
    if (auto* step = dynamic_cast<TrailStep*>(section->motionTrail.get())) {
        Trail& trail = *step->trail;
        if (trail.owner != this)
            return image; // another motion blur of the chain draws this moment
        auto* output = dynamic_cast<OutputShaderEffect*>(video.outputEffect);
        if (!output && section->chain && !section->chain->empty())
            output = dynamic_cast<OutputShaderEffect*>(Render::RenderSection::outputEffectOf(*section->chain->front()));
        if (!trail.buffer) {
            System::Log::warn("Effect::MotionBlurFilter::execute", "no motion offscreen buffer");
            return nullptr;
        }
        if (!image || !image->getTexture() || !output)
            return nullptr;
        // The object at this moment, where and as it stands then.
        Media::ResourceBuffer placed(trail.width, trail.height);
        placed.clear(0, 0, 0, 0);
        output->drawToBuffer(video, placed, *image);
        FilterPass::drawOnto("Effect::MotionBlurFilter::execute", accumulateShader(), *trail.buffer, nullptr, crossfade,
            Media::constantBytes(step->decay), { placed.getTexture() });
        return nullptr; // the moment draws nothing into the frame itself
    }
    auto* trail = dynamic_cast<Trail*>(section->motionTrail.get());
    if (!trail || trail->owner != this)
        return image; // no trail was ordered: the filter is off at this frame
    if (!trail->buffer) {
        System::Log::warn("Effect::MotionBlurFilter::filterVideo", "no motion frame buffer");
        return image;
    }
    if (trail->wholeFrame)
        return std::move(trail->buffer);
    auto* output = dynamic_cast<OutputShaderEffect*>(video.outputEffect);
    if (image && !video.transformApplied)
        section->collectOutputAnchors(static_cast<int>(image->width), static_cast<int>(image->height));
    if (afterimage.value && image && image->getTexture() && output)
        output->drawToBuffer(video, *trail->buffer, *image); // the object sharp on its trail
    // The trail is already placed: the output draws it unmoved over the frame.
    TempDraw::leaveUnmoved(video);
    return std::move(trail->buffer);
}

} // namespace Effect
