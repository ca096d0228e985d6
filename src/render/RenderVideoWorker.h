// Render::RenderVideoWorker: the two threads of video rendering: the walking thread
// "RenderVideoWorker", which takes frame requests and walks scenes, and the object worker
// "RenderObjectWorkerVideo", which runs every drawing task in posting order. One frame is
// in flight per worker pair; still requests replace queued stills of the same pane.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/Clipboard.h"
#include "foundation/Config.h"
#include "foundation/WorkerThread.h"
#include "media/RenderBuffer.h"
#include "render/PreInputBuffer.h"
#include "render/RenderTaskType.h"
#include "render/RenderWorkerBase.h"

namespace Anchor {
class AnchorSink;
}
namespace Cache {
class VramCache;
}
namespace Edit {
class EditService;
class Object;
class Scene;
} // namespace Edit
namespace Media {
class ImageBuffer;
class ResourceBuffer;
} // namespace Media
namespace System {
class IniFile;
}

namespace Render {

class ClippingPasses;
class FrameAnchors;

class RenderVideoWorker : public RenderWorkerBase {
public:
    // frame, the rendered frame (valid during the call only) and the worker's anchor list
    // (filled for main-preview stills, empty otherwise; null when no list is installed).
    using FrameCallback = std::function<void(int frame, Media::RenderBuffer& buffer, Anchor::AnchorSink* anchors)>;
    using ImageCallback = std::function<void(std::shared_ptr<Media::ImageBuffer> image)>;
    using BufferCallback = std::function<void(Media::RenderBuffer* buffer)>;

    // The picture of a nested render, handed to the effect that asked for it as its
    // pre-input result; drawn by the time its drawing step runs.
    class RenderingBuffer : public PreInputBuffer, public Media::RenderBuffer { };

    // The object the setting pane shows and the section point it has chosen: that object's
    // anchors add the chosen point's handles, the other points and the trajectory.
    struct SettingView {
        std::weak_ptr<Edit::Object> object;
        int pointIndex = 0;
    };

    struct Settings {
        // The main settings store that "Render.video" is loaded from and saved to; may be null.
        System::IniFile* store = nullptr;
        // Pixel budget of each render's temporary pictures (system.conf TemporaryImageCacheSize).
        int64_t temporaryImageBudget = defaultTemporaryImageBudget;
        // The clipping mask's marker colour of the main preview, straight red, green, blue, alpha.
        std::array<float, 4> clippingObjectMask { 1.0f, 0.0f, 0.0f, 0.5f };
        // Rolled at the start of every frame render; may be null.
        Cache::VramCache* vramCache = nullptr;
        // Drops the scene pictures of the image cache; may be empty.
        std::function<void()> dropSceneImages;
        // Receives the anchors of main-preview stills; may be null.
        std::shared_ptr<FrameAnchors> anchorList;
        // What the setting pane shows, asked when a main-preview still is requested (on the
        // requesting thread, the main one), so that the still's anchors follow the pane as
        // it was then; may be empty: no object's section anchors are drawn.
        std::function<SettingView()> settingView;
    };
    static constexpr int64_t defaultTemporaryImageBudget = 1920 * 1080 * 16;
    // TemporaryImageCacheSize of section Config, or the default when it is missing.
    static int64_t readTemporaryImageBudget(const System::IniFile& systemConf);
    // ClippingObjectMask of section Color (RRGGBBAA), or the default when it is missing or malformed.
    static std::array<float, 4> readClippingObjectMask(const System::IniFile& styleConf);

    RenderVideoWorker(Edit::EditService& edit, Settings settings);
    ~RenderVideoWorker() override;

    // Queues the render of a frame; the callback runs on the object worker. Stills (types 1
    // and 2) cancel the queued requests of their type; playback frames (3, 4) before the
    // play frame are dropped without a call.
    void requestRenderingFrame(RenderTaskType type, int32_t sceneId, int32_t frame, FrameCallback callback);
    // The clipboard's view of a B8G8R8A8 or B8G8R8X8 image (rows bottom-up as the clipboard
    // takes them); it shares the image.
    static System::Clipboard::Image makeClipboardImage(std::shared_ptr<Media::ImageBuffer> image);
    // A CPU copy of a frame of the scene, delivered on the object worker before any task
    // posted after this call. Runs the walk on the calling thread.
    void renderSceneImage(Edit::Scene& scene, int32_t frame, ImageCallback callback);
    // Part of a scene rendered from inside an effect's pre-input step (walking thread).
    std::shared_ptr<PreInputBuffer> renderNestedScene(
        Edit::Scene& scene, int32_t frame, double time, int32_t layerLimit);
    void renderNestedSceneAt(
        Edit::Scene& scene, double time, int32_t layerLimit, Anchor::AnchorSink* anchors, BufferCallback callback);

    // The worker whose walk runs on the calling thread, or null: a scene asked for as a
    // picture during a walk is rendered by that walk's worker, on that thread.
    static RenderVideoWorker* walkingOnThisThread();

    // A scene of the project the worker renders (nested scenes of scene objects).
    std::shared_ptr<Edit::Scene> findScene(int32_t id) const;

    // The setting pane's view taken with the still being walked (walking thread only).
    const SettingView& stillSettingView() const { return stillView_; }

    // Advanced by the movie player with its clock.
    void setPlayFrame(int32_t frame) { playFrame_ = frame; }

    // A drawing task on the object worker (posting blocks while 8 tasks wait).
    void postObjectTask(Worker::WorkerThread::Task task);
    Worker::WorkerThread& walkingThread() { return walking_; }
    Edit::EditService& edit() { return edit_; }
    const Settings& settings() const { return settings_; }
    Worker::WorkerThread& objectWorker() { return objectWorker_; }
    Edit::EditService& editService() { return edit_; }

    // Object worker only: the last object picture drawn, and the clipping passes.
    std::unique_ptr<Media::ResourceBuffer> keptObjectBuffer;
    ClippingPasses& clippingPasses();
    // The marker colour, premultiplied.
    const std::array<float, 4>& maskColour() const { return maskColour_; }

private:
    System::Config::Group config_ { "Render.video" };

public:
    // "Render.video": display switches of the panes; VisibleClippingObject also makes
    // main-preview renders overlay clipping masks.
    System::Config::Int gridXY { config_, "GridXY", 0 };
    System::Config::Int cameraGrid { config_, "CameraGrid", 1 };
    System::Config::Int visibleClippingObject { config_, "VisibleClippingObject", 1 };
    System::Config::Int cameraFreeView { config_, "CameraFreeView", 0 };

private:
    void runRequest(RenderTaskType type, int32_t sceneId, int32_t frame, const FrameCallback& callback);
    void renderFrame(RenderTaskType type, int32_t sceneId, int32_t frame, const FrameCallback& callback);
    // Walks the scene into buffer. The object tasks of the walk draw into buffer with its
    // resource cache, so one more task holds both until they have run: it delivers the
    // buffer when the walk succeeded; when the walk throws it only keeps them alive.
    using Delivery = std::function<void(Media::RenderBuffer& buffer)>;
    void walkScene(Edit::Scene& scene, int32_t frame, double time, int32_t layerLimit, bool nested,
        Anchor::AnchorSink* anchors, std::shared_ptr<Media::RenderBuffer> buffer, Delivery deliver);

    Worker::WorkerThread walking_ { "RenderVideoWorker" };
    Edit::EditService& edit_;
    Settings settings_;
    std::atomic<int32_t> playFrame_ { 0 };
    std::array<float, 4> maskColour_ {};
    std::unique_ptr<ClippingPasses> clippingPasses_;
    SettingView stillView_;
    Worker::WorkerThread objectWorker_ { "RenderObjectWorkerVideo" };
};

} // namespace Render
