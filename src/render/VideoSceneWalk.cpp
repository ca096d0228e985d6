// Render::VideoSceneWalk.
#include "render/VideoSceneWalk.h"

#include <algorithm>
#include <cmath>

#include "edit/EditService.h"
#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/core/ControlEffectNames.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemLayerRange.h"
#include "media/Direct3DService.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "render/ClippingPasses.h"
#include "render/GroupView.h"
#include "render/RenderVideoWorker.h"

namespace Render {

using Effect::cameraControlName;
using Effect::EffectBase;
using Effect::groupControlName;
using Effect::timeControlName;

namespace {
// Walks a scene's layers upward and posts the drawing as tasks for the object worker, so the
// frame's textures are touched there and not during the walk. One RenderSection carries the state
// from layer to layer; drawObject and controlObject copy it into their tasks, because the walk
// goes on changing it. Objects met under a camera wait in deferred_ until flushCameraObjects sorts
// and draws them, while clipping objects draw into a mask that endClippingRun composites. Both
// runs are closed after the loop, and the result depends on the tasks running in the order they
// were posted.
const wchar_t* const simpleOutputName = L"基本出力";

// Rounded to the nearest, halves away from zero.
int32_t roundHalfAway(double value) { return static_cast<int32_t>(std::round(value)); }

// The layers a ranged control reaches below its own: its layer range item, 0 = all.
int32_t layerReach(EffectBase& control)
{
    // Callers add the result to a layer number, so "all" is a large finite reach: INT32_MAX would
    // overflow in that sum.
    const int32_t n = control.getLayerRange().value;
    return n == 0 ? VideoSceneWalk::wholeRange : n;
}
} // namespace

struct VideoSceneWalk::ClippingRun {
    ClippingRun()
        : mask(Media::Direct3DService::get().maskFormat)
    {
    }
    Media::RenderBuffer mask;
    // Null until the run's first task has copied the frame.
    std::unique_ptr<Media::ResourceBuffer> snapshot;
};

VideoSceneWalk::VideoSceneWalk(RenderVideoWorker& worker)
    : worker_(worker)
{
}

int32_t VideoSceneWalk::rangeEnd(const Edit::Object& object)
{
    EffectBase* top = RenderSection::topEffect(object);
    if (!top || !object.hasLayerRange)
        return object.layer;
    // A ranged control on layer 3 with a range of 2 ends at layer 5; with a range of 0 it ends at
    // 1000003.
    return Effect::isLayerRangeControl(top->name) ? object.layer + layerReach(*top) : object.layer;
}

// Returns once the tasks are posted, not when they have run, so target must outlive them. Expects
// a freshly made walk: groups_ is not emptied here, and entries left from another scene would
// enclose layers of this one.
void VideoSceneWalk::renderScene(Edit::Scene& scene, int32_t frame, Media::RenderBuffer& target,
    ResourceCache* resourceCache, Anchor::AnchorSink* anchors, int32_t layerLimit, bool nested, double requestedTime)
{
    RenderSection section(worker_, scene, frame, &target, resourceCache, anchors, nested);
    RenderWorkerBase::KeyGuard keyGuard(worker_, section.key());
    section.deferredList = &deferred_;
    const Edit::CommandHooks& display = worker_.editService().commandHooks;
    // Loaded into the section once, so every copy made from it starts with the same view settings
    // even if a command changes them during the walk.
    section.cameraFreeView = display.cameraFreeView.load() != 0 ? 1 : 0;
    section.cameraGrid = display.cameraGrid.load() != 0 ? 1 : 0;
    section.clippingView = display.visibleClippingObject.load() != 0 ? 1 : 0;
    // Only a main-preview still (and what it renders inside itself) collects anchors; its
    // request took the setting pane's view along.
    if (anchors) {
        const RenderVideoWorker::SettingView& view = worker_.stillSettingView();
        section.settingTarget = view.object.lock().get();
        section.settingPoint = view.pointIndex;
    }

    // Posted before the recursion test: a refused scene still yields its background.
    const uint32_t width = static_cast<uint32_t>(std::max(0, scene.width));
    // A negative size is raised to 0 before the cast; -1 would otherwise become 4294967295.
    const uint32_t height = static_cast<uint32_t>(std::max(0, scene.height));
    const auto& bg = scene.background;
    // Colour is premultiplied by alpha: a background of (1, 0.5, 0, 0.5) clears to (0.5, 0.25, 0,
    // 0.5).
    const std::array<float, 4> clearColour { bg[0] * bg[3], bg[1] * bg[3], bg[2] * bg[3], bg[3] };
    // The clear waits for the first draw: a first object that covers the whole frame mixes
    // the background in itself, so the frame is neither cleared nor read beneath it. A
    // refused scene draws nothing, so its clear is done at once.
    const bool refused = section.refused();
    worker_.postObjectTask([&target, width, height, clearColour, refused] {
        // Camera lights of an earlier frame in this buffer do not light this one.
        target.lights.clear();
        target.createTexture2DForOverwrite(width, height);
        if (!target.getTexture())
            return;
        if (refused)
            target.clear(clearColour);
        else
            target.clearBeforeFirstUse(clearColour);
    });
    if (refused)
        return;

    const int32_t last = std::min(scene.lastLayer, layerLimit);
    for (int32_t layer = 0; layer <= last; ++layer) {
        // Must come before the object lookup, which uses section.frame. A time control on layer 2
        // with a range of 3 governs up to layer 5; from layer 6 on, objects are looked up at the
        // requested frame again.
        if (section.timeControl && timeControlLastLayer_ != 0 && timeControlLastLayer_ < layer) {
            section.timeControl.reset();
            timeControlLastLayer_ = 0;
            section.frame = section.requestedFrame;
            section.time = section.requestedFrame;
        }
        // Set anew for each layer, since the object before may have limited the time to its own
        // end.
        if (nested) {
            section.time = section.timeControl ? timeControlTime_ : requestedTime;
            section.frame = static_cast<int32_t>(std::trunc(section.time));
        }
        auto object = RenderSection::findObject(scene, layer, section.frame, RenderSection::mediaVideo);
        // An empty layer leaves ended group, camera and clipping ranges open. That draws nothing
        // wrong, because the next object found closes them before it is handled.
        if (!object)
            continue;
        // With an object ending at 100 and a requested time of 100.6, the lookup used frame 100,
        // the time is limited to 100 and overrun becomes 1, the 0.6 left over being rounded.
        if (nested) {
            section.time = std::min(static_cast<double>(object->end), requestedTime);
            section.frame = static_cast<int32_t>(std::trunc(section.time));
            section.overrun = roundHalfAway(requestedTime - section.time);
        }
        section.layerIndex = layer;
        // Otherwise the offset of the layer before would carry over to this object.
        section.drawRecord.layerMatrix.reset();
        if (!groups_.empty()) {
            // The innermost group is at the back. With groups ending at layers 9 and 4, layer 5
            // drops the second; the first becomes the current group and there is no parent group.
            while (!groups_.empty() && groups_.back().lastLayer < layer)
                groups_.pop_back();
            section.drawRecord.group = groups_.empty() ? nullptr : groups_.back().object;
            section.parentGroup = groups_.size() < 2 ? nullptr : groups_[groups_.size() - 2].object;
        }
        // Group and camera ranges always come from the control's layer range item.
        if (const auto& camera = section.drawRecord.camera;
            camera && camera->layer + layerReach(*RenderSection::topEffect(*camera)) < layer)
            flushCameraObjects(section);
        // Tested after the camera flush, so deferred objects that the clipping covers are on the
        // frame before the mask is applied. A value of 0 means that the range is not known yet; it
        // cannot be a real end, as the first object clipped lies above a clipping object and so on
        // layer 1 or higher.
        if (clippingLastLayer_ != 0 && clippingLastLayer_ < layer)
            endClippingRun(section);

        EffectBase* top = RenderSection::topEffect(*object);
        if (top->type == EffectBase::typeControl) {
            // The first object after the clipping objects decides how far they reach. If it is a
            // group control on layer 3 with a range of 2, they clip through layer 5.
            if (clipping_ && clippingLastLayer_ == 0)
                clippingLastLayer_ = rangeEnd(*object);
            if (RenderSection::isNamed(top, groupControlName)) {
                const auto& outer = section.drawRecord.group;
                (*section.groupParents)[object.get()] = outer ? outer->layer : -1;
                // Made here, filled by the control's drawing step.
                section.groupViews->make(object.get());
                // Runs while the outer group is still current, so the control itself is enclosed
                // by that group; only then does it become the group of the layers that follow.
                controlObject(section, object);
                section.parentGroup = section.drawRecord.group;
                section.drawRecord.group = object;
                groups_.push_back({ object, object->layer + layerReach(*top) });
            } else if (RenderSection::isNamed(top, cameraControlName)) {
                // A new camera ends the one before, whose objects must be drawn first. The new one
                // is set only after its own control step, which therefore runs without a camera.
                flushCameraObjects(section);
                controlObject(section, object);
                section.drawRecord.camera = object;
            } else if (RenderSection::isNamed(top, timeControlName)) {
                // A nested walk keeps the time its caller asked for, whatever time controls the
                // scene holds.
                if (nested)
                    continue;
                // Time controls do not add up: the frame goes back to the requested one, so the
                // new control starts from that and not from the earlier control's result.
                if (section.timeControl) {
                    section.timeControl.reset();
                    section.frame = section.requestedFrame;
                    section.time = section.requestedFrame;
                }
                // The control rewrites the section's frame and time for the layers it governs.
                section.setCurrentObject(object);
                top->preInputVideo(section);
                section.timeControl = object;
                timeControlTime_ = section.time;
                timeControlLastLayer_ = rangeEnd(*object);
            } else {
                controlObject(section, object);
            }
            continue;
        }
        const EffectBase* output = RenderSection::outputEffectOf(*object);
        if (top->type != EffectBase::typeInput || !output
            || !(output->mediaType == EffectBase::mediaVideo || output->mediaType == EffectBase::mediaVideoAudio))
            continue; // filter objects join the chain of the object before them
        // Drawn at once even under a camera, and without setting clippingLastLayer_, so clipping
        // objects that follow one another gather in one mask.
        if (object->clipping) {
            drawClippingObject(section, object);
            continue;
        }
        // An ordinary object is its own range: clipping objects on layers 1 and 2 followed by an
        // object on layer 3 clip layer 3 alone.
        if (clipping_ && clippingLastLayer_ == 0)
            clippingLastLayer_ = rangeEnd(*object);
        if (!section.drawRecord.camera) {
            const Edit::Layer& settings = *scene.getLayerSlot(layer).layer;
            if (settings.x != 0 || settings.y != 0) {
                auto matrix = std::make_shared<Effect::Matrix4>(Effect::Matrix4::identity());
                // Pixels become clip space units, where the frame is 2 wide and y points up: x =
                // 96 in a width of 1920 gives 0.1, and y = 54 in a height of 1080 gives -0.1.
                matrix->m[3][0] = 2.0f * static_cast<float>(settings.x) / static_cast<float>(std::max(1, scene.width));
                matrix->m[3][1]
                    = -2.0f * static_cast<float>(settings.y) / static_cast<float>(std::max(1, scene.height));
                section.drawRecord.layerMatrix = std::move(matrix);
            }
            drawObject(section, object);
        } else {
            // The section is copied now because its frame, time and group change with the next
            // layers. The depth is provisional: the flush computes it for the objects it sorts and
            // does not use it for the others.
            deferred_.push_back({ section, object, 1.0e9f });
        }
    }
    // The camera goes first here too, for its objects may lie under the clipping that the next
    // call composites.
    flushCameraObjects(section);
    endClippingRun(section);
    RenderVideoWorker& worker = worker_;
    worker_.postObjectTask([&worker, &target] {
        worker.keptObjectBuffer.reset();
        // A frame nothing was drawn on is its background.
        target.settleClear();
        Media::Direct3DService::get().flush();
    });
}

void VideoSceneWalk::drawObject(RenderSection& section, const std::shared_ptr<Edit::Object>& object)
{
    section.setCurrentObject(object);
    section.buildEffectChain(RenderSection::mediaVideo);
    section.addGroupControls();
    // Runs on the walking thread and may still change the section, so the copy for the task is
    // taken after it.
    section.preInputVideo();
    auto copy = std::make_shared<RenderSection>(section);
    RenderVideoWorker& worker = worker_;
    worker_.postObjectTask([copy, &worker] { copy->renderObject(worker.keptObjectBuffer); });
    // Only the walk's own section lets go of the chain; the copy made above still has it when the
    // task runs.
    section.chain.reset();
    section.motionTrail.reset();
}

// Unlike drawObject, builds no effect chain: the top effect alone gets its input step here and its
// control step in the task.
void VideoSceneWalk::controlObject(RenderSection& section, const std::shared_ptr<Edit::Object>& object)
{
    section.setCurrentObject(object);
    EffectBase* top = RenderSection::topEffect(*object);
    top->preInputVideo(section);
    auto copy = std::make_shared<RenderSection>(section);
    RenderVideoWorker& worker = worker_;
    worker_.postObjectTask([copy, top, &worker] {
        // An object drawn after the control must not find the buffer kept from one drawn before
        // it.
        worker.keptObjectBuffer.reset();
        top->controlVideo(*copy);
        if (copy->anchorList) {
            // A control has no picture, so its anchors are added with a size of 0 by 0 and marked
            // as such.
            copy->sizeless = 1;
            top->addAnchors(*copy, 0, 0);
        }
    });
    section.chain.reset();
    section.motionTrail.reset();
}

void VideoSceneWalk::flushCameraObjects(RenderSection& section)
{
    const std::shared_ptr<Edit::Object> camera = section.drawRecord.camera;
    // Objects are deferred only while a camera is set, so without one there is nothing waiting.
    if (!camera)
        return;
    std::vector<DeferredObject> spatial;
    std::vector<DeferredObject> flat;
    for (DeferredObject& entry : deferred_) {
        const Edit::Object& object = *entry.object;
        // Three conditions put an object in the camera's space. The others lose the camera in
        // their own section copy and are drawn flat.
        if (object.camera && !object.clipping
            && !RenderSection::isNamed(RenderSection::outputEffectOf(object), simpleOutputName)) {
            spatial.push_back(std::move(entry));
        } else {
            entry.section.drawRecord.camera.reset();
            entry.section.drawRecord.cameraView.reset();
            flat.push_back(std::move(entry));
        }
    }
    deferred_.clear();
    for (DeferredObject& entry : spatial) {
        // The copy was taken before this object became current, and the view and matrix below need
        // it to be.
        entry.section.setCurrentObject(entry.object);
        const Effect::DrawRecord view = entry.section.getOutputView();
        const Effect::Float4 p = entry.section.getFullMatrix(view).transform({ 0, 0, 0, 1 });
        float depth = p.z;
        // Depth of the object's origin after the perspective division: z = 8 and w = 10 give 0.8.
        // An origin with z at or below 0 keeps its plain z.
        if (p.z > 0 && p.w != 0)
            depth = p.z / p.w;
        if (view.alpha < 1.0f || view.blend != 0)
            depth -= 10000.0f;
        entry.depth = depth;
    }
    // Largest depth first, so nearer objects cover farther ones. The sort is stable, which keeps
    // layer order between equal depths.
    std::stable_sort(spatial.begin(), spatial.end(),
        [](const DeferredObject& a, const DeferredObject& b) { return a.depth > b.depth; });
    for (DeferredObject& entry : spatial)
        drawObject(entry.section, entry.object);
    // The camera's second control step of the frame, after the objects it covers.
    controlObject(section, camera);
    section.drawRecord.camera.reset();
    section.drawRecord.cameraView.reset();
    section.firstCamera = 0;
    // Flat objects come last and so lie over the camera's space, in layer order, as the split
    // above kept their sequence.
    for (DeferredObject& entry : flat)
        drawObject(entry.section, entry.object);
}

void VideoSceneWalk::drawClippingObject(RenderSection& section, const std::shared_ptr<Edit::Object>& object)
{
    if (!clipping_) {
        clipping_ = std::make_shared<ClippingRun>();
        clippingLastLayer_ = 0;
        auto run = clipping_;
        Media::RenderBuffer* frame = section.target;
        // The snapshot is taken in a task because objects below the run may still be queued. It is
        // posted ahead of the first mask drawing, which needs the mask texture to exist.
        worker_.postObjectTask([run, frame] {
            const uint32_t width = std::min(frame->width, Media::ResourceBuffer::maxSize);
            const uint32_t height = std::min(frame->height, Media::ResourceBuffer::maxSize);
            run->snapshot = std::make_unique<Media::ResourceBuffer>(width, height);
            frame->copyTo(*run->snapshot);
            run->mask.createTexture2DForOverwrite(frame->width, frame->height);
            if (run->mask.getTexture())
                run->mask.clear({ 0, 0, 0, 0 });
        });
    }
    // Clipping objects draw in screen space: no camera, no layer offset.
    RenderSection masked(section);
    // Only this copy is aimed at the mask; the caller's section goes on drawing to the frame.
    masked.target = &clipping_->mask;
    masked.drawRecord.target = &clipping_->mask;
    masked.drawRecord.camera.reset();
    masked.drawRecord.layerMatrix.reset();
    // One marker toggles the view of them all: the first clipping object of the frame shows it.
    masked.showClippingMarker = section.firstClipping;
    drawObject(masked, object);
    section.firstClipping = 0;
}

void VideoSceneWalk::endClippingRun(RenderSection& section)
{
    if (!clipping_)
        return;
    // The members are emptied at once so the next clipping object starts a new run, while the task
    // keeps this one alive through its shared pointer.
    auto run = std::move(clipping_);
    clipping_.reset();
    clippingLastLayer_ = 0;
    Media::RenderBuffer* frame = section.target;
    const bool overlay = section.anchorList && worker_.editService().commandHooks.visibleClippingObject.load() != 0;
    RenderVideoWorker& worker = worker_;
    worker_.postObjectTask([run, frame, overlay, &worker] {
        // If a texture could not be made, the frame stays as drawn, without clipping.
        if (!frame->getTexture() || !run->mask.getTexture() || !run->snapshot || !run->snapshot->getTexture())
            return;
        worker.clippingPasses().composite(*frame, run->snapshot->getTexture(), run->mask.getTexture());
        // Comes after the composite, which would otherwise work on a frame already tinted by the
        // overlay.
        if (overlay)
            worker.clippingPasses().overlay(*frame, run->mask.getTexture(), worker.maskColour());
    });
}

} // namespace Render
