// Render::RenderVideoWorker.
#include "render/RenderVideoWorker.h"

#include <chrono>
#include <cmath>

#include "edit/EditService.h"
#include "edit/ReadSection.h"
#include "edit/Scene.h"
#include "foundation/Exception.h"
#include "foundation/IniFile.h"
#include "foundation/Log.h"
#include "media/Direct3DService.h"
#include "media/ImageBuffer.h"
#include "media/ResourceBuffer.h"
#include "render/ClippingPasses.h"
#include "render/FrameAnchors.h"
#include "render/ResourceCache.h"
#include "render/VideoSceneWalk.h"
#include "render/VramCache.h"

namespace Render {

namespace {
// A walk that runs this far ahead of the drawing is held up in postObjectTask, which bounds the
// tasks waiting and the pictures they keep alive.
constexpr int objectWorkerBound = 8;
// One slot per thread, so walks of several workers running at once do not see each other's mark.
// WalkMark in walkScene sets and restores it.
thread_local RenderVideoWorker* walkingWorker = nullptr;
} // namespace

RenderVideoWorker* RenderVideoWorker::walkingOnThisThread() { return walkingWorker; }

int64_t RenderVideoWorker::readTemporaryImageBudget(const System::IniFile& systemConf)
{
    const auto& value = systemConf.getSection("Config").find("TemporaryImageCacheSize");
    try {
        // The default is 1920 * 1080 * 16 = 33177600, which fits an int, so the cast loses
        // nothing.
        return value.toInt(static_cast<int>(defaultTemporaryImageBudget));
    } catch (const std::exception&) {
        return defaultTemporaryImageBudget;
    }
}

std::array<float, 4> RenderVideoWorker::readClippingObjectMask(const System::IniFile& styleConf)
{
    // Taken from a default-constructed Settings, so the default colour is written down in one
    // place only.
    const std::array<float, 4> fallback = Settings {}.clippingObjectMask;
    try {
        return styleConf.getSection("Color").find("ClippingObjectMask").toRGBA(fallback);
    } catch (const std::exception&) {
        return fallback;
    }
}

RenderVideoWorker::RenderVideoWorker(Edit::EditService& edit, Settings settings)
    : edit_(edit)
    , settings_(std::move(settings))
{
    // Must come before the switches are copied to the hooks below, or the hooks would start from
    // the defaults instead of the stored values.
    if (settings_.store)
        config_.load(*settings_.store);
    // The menus and the walks share the edit service's switches; they start from the
    // stored ones (or their defaults) and are stored again when the worker ends.
    Edit::CommandHooks& display = edit_.commandHooks;
    display.gridXY = gridXY.get();
    display.cameraGrid = cameraGrid.get();
    display.cameraFreeView = cameraFreeView.get();
    display.visibleClippingObject = visibleClippingObject.get();
    objectWorker_.semaphore().setMax(objectWorkerBound);
    const auto& c = settings_.clippingObjectMask;
    // Premultiplied by alpha: the default { 1, 0, 0, 0.5 } becomes { 0.5, 0, 0, 0.5 }.
    maskColour_ = { c[0] * c[3], c[1] * c[3], c[2] * c[3], c[3] };
}

RenderVideoWorker::~RenderVideoWorker()
{
    // The walking thread stops first, because a walk still running posts to the object worker and
    // waits for it.
    walking_.stop();
    objectWorker_.stop();
    const Edit::CommandHooks& display = edit_.commandHooks;
    gridXY = display.gridXY.load();
    cameraGrid = display.cameraGrid.load();
    cameraFreeView = display.cameraFreeView.load();
    visibleClippingObject = display.visibleClippingObject.load();
    if (settings_.store)
        config_.save(*settings_.store);
}

void RenderVideoWorker::postObjectTask(Worker::WorkerThread::Task task) { objectWorker_.post(0, std::move(task)); }

ClippingPasses& RenderVideoWorker::clippingPasses()
{
    // Made on first use without a lock, which holds only while every caller is on the object
    // worker.
    if (!clippingPasses_)
        clippingPasses_ = std::make_unique<ClippingPasses>();
    return *clippingPasses_;
}

void RenderVideoWorker::requestRenderingFrame(
    RenderTaskType type, int32_t sceneId, int32_t frame, FrameCallback callback)
{
    // The type doubles as the queue key, so a cancel drops requests of that type alone;
    // RenderWorkerPool::cancelQueued relies on the same key.
    const int key = static_cast<int>(type);
    // The newest still of a pane replaces any still of that pane not yet started.
    if (type == RenderTaskType::mainPreview || type == RenderTaskType::scenePreview)
        walking_.cancel(key);
    SettingView view;
    if (type == RenderTaskType::mainPreview && settings_.settingView)
        view = settings_.settingView();
    walking_.post(key, [this, type, sceneId, frame, callback = std::move(callback), view = std::move(view)] {
        // Written on the walking thread just before the walk, so the walk reads it without a lock.
        // Types other than mainPreview carry an empty view, which clears the one left by an
        // earlier still.
        stillView_ = view;
        runRequest(type, sceneId, frame, callback);
    });
}

System::Clipboard::Image RenderVideoWorker::makeClipboardImage(std::shared_ptr<Media::ImageBuffer> image)
{
    System::Clipboard::Image clipboard;
    if (!image)
        return clipboard;
    clipboard.width = static_cast<int>(image->width);
    clipboard.height = static_cast<int>(image->height);
    clipboard.format = static_cast<int>(image->format);
    // The lambda holds the image, so the pixels stay alive for as long as the clipboard keeps the
    // function.
    clipboard.copyToBitmap = [image](uint8_t* bits, const System::Clipboard::BitmapLayout& layout) {
        const int bytes = layout.bitsPerPixel / 8;
        for (int y = 0; y < layout.height; ++y) {
            // Turns the rows over: in a bitmap 1080 rows high, row 0 is read from image row 1079.
            // The layout is taken to have the image's own size.
            const uint8_t* source = image->pixels.data() + size_t(layout.height - 1 - y) * image->pitch;
            uint8_t* row = bits + size_t(y) * size_t(layout.stride);
            // Source pixels are 4 bytes wide. At 24 bits per pixel bytes is 3 and the fourth byte
            // is left out; at 32 all four are copied.
            for (int x = 0; x < layout.width; ++x)
                for (int c = 0; c < bytes; ++c)
                    row[x * bytes + c] = source[x * 4 + c];
        }
    };
    return clipboard;
}

void RenderVideoWorker::runRequest(RenderTaskType type, int32_t sceneId, int32_t frame, const FrameCallback& callback)
{
    // Tested when the request starts, not when it is queued, since the play frame moves on
    // meanwhile. With a play frame of 120, frame 119 is dropped and 120 is still drawn.
    if ((type == RenderTaskType::mainPlay || type == RenderTaskType::scenePlay) && frame < playFrame_)
        return; // the player has already passed it
    const auto begin = std::chrono::steady_clock::now();
    renderFrame(type, sceneId, frame, callback);
    // renderFrame returns only after the object worker is flushed, so the time covers the drawing
    // and the callback as well as the walk.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    System::Log::verbose("Render::RenderVideoWorker::requestRenderingFrame", "rendered video frame [%d](%d) %1.3lf ms",
        frame, sceneId, ms);
}

void RenderVideoWorker::renderFrame(RenderTaskType type, int32_t sceneId, int32_t frame, const FrameCallback& callback)
{
    // Held until the object worker has drawn and delivered the frame: an edit waits for
    // at most this one frame.
    Edit::ReadSection read(edit_);
    // Scene pictures of another scene shown in the scene preview go stale with it. Asked
    // under the read section, since the current scene changes only under the edit lock.
    if ((type == RenderTaskType::scenePreview || type == RenderTaskType::scenePlay) && settings_.dropSceneImages
        && (!read.scene() || read.scene()->id != sceneId))
        settings_.dropSceneImages();
    const std::shared_ptr<Edit::Scene> scene = edit_.findScene(sceneId);
    if (!scene)
        throw System::Exception("Render::RenderVideoWorker::renderFrame", "invalid scene index");
    // Once per requested frame: nested renders go straight to walkScene and do not roll the cache
    // again.
    if (settings_.vramCache)
        settings_.vramCache->beginFrame();

    auto frameBuffer = std::make_shared<Media::RenderBuffer>(Media::Direct3DService::get().pixelFormat);
    FrameAnchors* anchors = settings_.anchorList.get();
    // The list can be reused here because the previous frame's callback, which was handed the same
    // list, ended before renderFrame returned.
    if (anchors)
        anchors->clear();
    clearRecursionKeys();
    // The read section ends only after the object worker has finished this frame, also
    // when the walk fails.
    struct FlushAtExit {
        Worker::WorkerThread& worker;
        ~FlushAtExit() { worker.flush(); }
    } flushAtExit { objectWorker_ };
    // The delivery captures callback by reference. That holds because flushAtExit waits for the
    // delivery before this method returns; being declared after read, it is also destroyed before
    // the read section ends.
    walkScene(*scene, frame, frame, VideoSceneWalk::noLayerLimit, false,
        type == RenderTaskType::mainPreview ? anchors : nullptr, frameBuffer,
        [&callback, anchors, frame](Media::RenderBuffer& buffer) { callback(frame, buffer, anchors); });
}

// Runs the walk on the calling thread and returns once the tasks are posted, so the buffer may
// still be undrawn then. A caller that needs the finished picture uses deliver or flushes the
// object worker.
void RenderVideoWorker::walkScene(Edit::Scene& scene, int32_t frame, double time, int32_t layerLimit, bool nested,
    Anchor::AnchorSink* anchors, std::shared_ptr<Media::RenderBuffer> buffer, Delivery deliver)
{
    auto resourceCache = std::make_shared<ResourceCache>(settings_.temporaryImageBudget);
    // Marks the thread as this worker's for the walk, nested walks restoring the outer mark.
    struct WalkMark {
        // This initialiser runs before the constructor's body, so it keeps the old mark before the
        // new one replaces it.
        RenderVideoWorker* outer = walkingWorker;
        explicit WalkMark(RenderVideoWorker* worker) { walkingWorker = worker; }
        ~WalkMark() { walkingWorker = outer; }
        WalkMark(const WalkMark&) = delete;
        WalkMark& operator=(const WalkMark&) = delete;
    } mark(this);
    try {
        VideoSceneWalk(*this).renderScene(
            scene, frame, *buffer, resourceCache.get(), anchors, layerLimit, nested, time);
    } catch (...) {
        postObjectTask([buffer, resourceCache] {}); // keeps both until the posted tasks ran
        throw;
    }
    // Posted last, so it runs after every drawing task of this walk. deliver is empty for
    // renderNestedScene, where the task only holds the buffer and the cache.
    postObjectTask([buffer, resourceCache, deliver = std::move(deliver)] {
        if (deliver)
            deliver(*buffer);
    });
}

void RenderVideoWorker::renderSceneImage(Edit::Scene& scene, int32_t frame, ImageCallback callback)
{
    // Unlike renderFrame, this neither clears the recursion keys, so a picture asked for during a
    // walk still meets the keys of the scenes around it, nor waits for the callback. A buffer
    // without a texture gives the callback a null image.
    walkScene(scene, frame, frame, VideoSceneWalk::noLayerLimit, false, nullptr,
        std::make_shared<Media::RenderBuffer>(Media::Direct3DService::get().pixelFormat),
        [callback = std::move(callback)](
            Media::RenderBuffer& buffer) { callback(buffer.getTexture() ? buffer.readToImageBuffer() : nullptr); });
}

std::shared_ptr<Edit::Scene> RenderVideoWorker::findScene(int32_t id) const { return edit_.findScene(id); }

std::shared_ptr<PreInputBuffer> RenderVideoWorker::renderNestedScene(
    Edit::Scene& scene, int32_t frame, double time, int32_t layerLimit)
{
    auto buffer = std::make_shared<RenderingBuffer>();
    // No delivery is needed: the caller's own drawing step is posted after these tasks and so
    // finds the buffer drawn.
    walkScene(scene, frame, time, layerLimit, true, nullptr, buffer, nullptr);
    return buffer;
}

void RenderVideoWorker::renderNestedSceneAt(
    Edit::Scene& scene, double time, int32_t layerLimit, Anchor::AnchorSink* anchors, BufferCallback callback)
{
    // The frame is the time cut towards zero, so 12.75 walks frame 12 while the exact time is
    // passed along. The callback's pointer must not be kept after the call, since the posted tasks
    // own the buffer.
    walkScene(scene, static_cast<int32_t>(std::trunc(time)), time, layerLimit, true, anchors,
        std::make_shared<RenderingBuffer>(),
        [callback = std::move(callback)](Media::RenderBuffer& buffer) { callback(&buffer); });
}

} // namespace Render
