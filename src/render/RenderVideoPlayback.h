// Render::RenderVideoPlayback: the movie player's view of the video render workers.
#pragma once

#include <memory>

#include "render/PlaybackVideo.h"

namespace Worker {
class WorkerThread;
}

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
    // The requests the workers have not begun, and the frames drawn but not yet copied.
    size_t queuedTasks() override;
    void setPlayFrame(int32_t frame) override;
    void cancel(RenderTaskType mode) override;
    // Waits until every frame asked for so far has been delivered or dropped.
    void flush();

private:
    std::unique_ptr<RenderWorkerPool> own_;
    RenderWorkerPool& pool_;
    // Copies the drawn frames to RGBA on a GL context of its own, one after another in the
    // order they were asked for, while the workers draw the next ones.
    std::shared_ptr<Worker::WorkerThread> reader_;
};

} // namespace Render
