// Render::RenderVideoPlayback: the movie player's view of the video render worker.
#pragma once

#include "render/PlaybackVideo.h"

namespace Render {

class RenderVideoWorker;

class RenderVideoPlayback : public PlaybackVideo {
public:
    explicit RenderVideoPlayback(RenderVideoWorker& worker);
    void requestFrame(RenderTaskType mode, int32_t sceneId, int32_t frame, FrameCallback callback) override;
    size_t queuedTasks() override;
    void setPlayFrame(int32_t frame) override;
    void cancel(RenderTaskType mode) override;

private:
    RenderVideoWorker& worker_;
};

} // namespace Render
