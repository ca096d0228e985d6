// Render::RenderVideoPlayback: the copy to RGBA is made on the render thread that drew
// the frame, so the main thread only swaps pictures.
#include "render/RenderVideoPlayback.h"

#include "media/LockedImage.h"
#include "render/RenderWorkerPool.h"

namespace Render {

RenderVideoPlayback::RenderVideoPlayback(RenderWorkerPool& pool)
    : pool_(pool)
{
}

RenderVideoPlayback::RenderVideoPlayback(RenderVideoWorker& worker)
    : own_(std::make_unique<RenderWorkerPool>(worker))
    , pool_(*own_)
{
}

RenderVideoPlayback::~RenderVideoPlayback() = default;

void RenderVideoPlayback::requestFrame(RenderTaskType mode, int32_t sceneId, int32_t frame, FrameCallback callback)
{
    pool_.requestFrame(mode, sceneId, frame,
        [callback = std::move(callback)](int32_t at, Media::RenderBuffer& buffer) -> OrderedHandOver::HandOver {
            auto picture = std::make_shared<Media::LockedImage>();
            picture->copyFromRenderBuffer(buffer);
            return [callback, at, picture = std::move(picture)]() mutable { callback(at, std::move(picture)); };
        });
}

size_t RenderVideoPlayback::queuedTasks() { return pool_.queuedTasks(); }

void RenderVideoPlayback::setPlayFrame(int32_t frame) { pool_.setPlayFrame(frame); }

void RenderVideoPlayback::cancel(RenderTaskType mode) { pool_.cancel(mode); }

} // namespace Render
