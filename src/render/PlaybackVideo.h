// Render::PlaybackVideo: what the movie player needs of the video render worker: frames
// as 8-bit RGBA copies, its queue, its play frame and cancelling its playback tasks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "render/RenderTaskType.h"

namespace Media {
class LockedImage;
}

namespace Render {

class PlaybackVideo {
public:
    // Runs on the video render thread with the frame and its picture.
    using FrameCallback = std::function<void(int32_t frame, std::shared_ptr<Media::LockedImage> picture)>;

    virtual ~PlaybackVideo() = default;
    virtual void requestFrame(RenderTaskType mode, int32_t sceneId, int32_t frame, FrameCallback callback) = 0;
    // Tasks waiting in the walking thread's queue.
    virtual size_t queuedTasks() = 0;
    // Playback requests for frames before it are skipped.
    virtual void setPlayFrame(int32_t frame) = 0;
    // Cancels the queued tasks of the mode. Frames being drawn may still finish in the
    // background: their callbacks may still come, until flush.
    virtual void cancel(RenderTaskType mode) = 0;
    // Waits until every frame asked for so far has been delivered or dropped.
    virtual void flush() = 0;
    // How many frames of the play clock a frame takes from the moment a worker begins it
    // until it is delivered. Workers that begin frames together finish them together:
    // shown one frame apart, they would be followed by a whole draw with no new picture.
    // Knowing the draw, the video may spread the frames it begins at once over it. 0
    // (the default) spreads nothing.
    virtual void setFramesPerDraw(double frames) { (void)frames; }
};

} // namespace Render
