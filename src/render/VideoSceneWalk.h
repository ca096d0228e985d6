// Render::VideoSceneWalk: turns one scene at one frame into drawing tasks of the video
// object worker: layers from 0 upward (so layer 0 lies at the back), with groups, cameras
// (deferred and depth-sorted), clipping runs and object time controls.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/RenderSection.h"

namespace Edit {
class Object;
class Scene;
} // namespace Edit

namespace Render {

class RenderVideoWorker;

class VideoSceneWalk {
public:
    static constexpr int32_t noLayerLimit = INT32_MAX;
    // A layer range of 0 reaches this many layers.
    static constexpr int32_t wholeRange = 1000000;

    // The walk runs on the worker's walking thread and posts to its object worker.
    explicit VideoSceneWalk(RenderVideoWorker& worker);
    VideoSceneWalk(const VideoSceneWalk&) = delete;
    VideoSceneWalk& operator=(const VideoSceneWalk&) = delete;

    // One walk of the scene into target. Layers above layerLimit are not visited; a nested
    // walk evaluates objects at requestedTime (limited to each object's end).
    void renderScene(Edit::Scene& scene, int32_t frame, Media::RenderBuffer& target, ResourceCache* resourceCache,
        Anchor::AnchorSink* anchors, int32_t layerLimit, bool nested, double requestedTime);

    void drawObject(RenderSection& section, const std::shared_ptr<Edit::Object>& object);
    void controlObject(RenderSection& section, const std::shared_ptr<Edit::Object>& object);
    void flushCameraObjects(RenderSection& section);
    void drawClippingObject(RenderSection& section, const std::shared_ptr<Edit::Object>& object);
    void endClippingRun(RenderSection& section);

    // The last layer a ranged control object governs (its own layer for any other object).
    static int32_t rangeEnd(const Edit::Object& object);

private:
    struct GroupEntry {
        std::shared_ptr<Edit::Object> object;
        int32_t lastLayer = 0;
    };
    // The mask and the frame as it was when the run began, shared by the run's tasks and
    // touched only by the object worker once made.
    struct ClippingRun;

    RenderVideoWorker& worker_;
    std::vector<GroupEntry> groups_;
    std::vector<DeferredObject> deferred_;
    std::shared_ptr<ClippingRun> clipping_;
    int32_t clippingLastLayer_ = 0;
    double timeControlTime_ = 0;
    int32_t timeControlLastLayer_ = 0;
};

} // namespace Render
