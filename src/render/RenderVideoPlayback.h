// Render::RenderVideoPlayback: the movie player's view of the video render workers.
#pragma once

#include <memory>

#include "render/PlaybackVideo.h"

namespace Render {

class RenderVideoWorker;
class RenderWorkerPool;

class RenderVideoPlayback : public PlaybackVideo {
public:
    // The look-ahead on the workers of the pool, frames handed over in order.
    explicit RenderVideoPlayback(RenderWorkerPool& pool);
    // The look-ahead on one worker.
    explicit RenderVideoPlayback(RenderVideoWorker& worker);
    ~RenderVideoPlayback() override;
    void requestFrame(RenderTaskType mode, int32_t sceneId, int32_t frame, FrameCallback callback) override;
    size_t queuedTasks() override;
    void setPlayFrame(int32_t frame) override;
    void cancel(RenderTaskType mode) override;

private:
    std::unique_ptr<RenderWorkerPool> own_;
    RenderWorkerPool& pool_;
};

} // namespace Render
