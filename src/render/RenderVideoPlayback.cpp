// Render::RenderVideoPlayback: a worker hands a drawn frame over without waiting for it:
// the copy to RGBA, which waits until the rasteriser has finished the frame and then
// reads it back, runs on the reader thread, so the worker begins its next frame at once
// (as the export's frames are read). The main thread only swaps pictures.
#include "render/RenderVideoPlayback.h"

#include "foundation/WorkerThread.h"
#include "media/LockedImage.h"
#include "media/RenderBuffer.h"
#include "render/RenderWorkerPool.h"

namespace Render {

RenderVideoPlayback::RenderVideoPlayback(RenderWorkerPool& pool)
    : pool_(pool)
    , reader_(std::make_shared<Worker::WorkerThread>("PlaybackFrameReader"))
{
}

RenderVideoPlayback::RenderVideoPlayback(RenderVideoWorker& worker)
    : own_(std::make_unique<RenderWorkerPool>(worker))
    , pool_(*own_)
    , reader_(std::make_shared<Worker::WorkerThread>("PlaybackFrameReader"))
{
}

RenderVideoPlayback::~RenderVideoPlayback()
{
    // A request still on its way posts its copy to the reader: none may come once it is gone.
    flush();
}

void RenderVideoPlayback::requestFrame(RenderTaskType mode, int32_t sceneId, int32_t frame, FrameCallback callback)
{
    pool_.requestFrame(mode, sceneId, frame,
        [reader = reader_, mode, callback = std::move(callback)](
            int32_t at, Media::RenderBuffer& buffer) -> OrderedHandOver::HandOver {
            std::shared_ptr<Media::RenderBuffer> image = buffer.shareImage();
            // Posted in request order, so the one reader delivers the frames in that order.
            return [reader, mode, callback, at, image] {
                reader->post(static_cast<int>(mode),
                    [callback, at, image] { callback(at, Media::LockedImage::readFrom(*image)); });
            };
        });
}

size_t RenderVideoPlayback::queuedTasks() { return pool_.queuedTasks() + reader_->queueLength(); }

void RenderVideoPlayback::setPlayFrame(int32_t frame) { pool_.setPlayFrame(frame); }

void RenderVideoPlayback::cancel(RenderTaskType mode)
{
    pool_.cancel(mode);
    reader_->cancel(static_cast<int>(mode));
    reader_->flush();
}

void RenderVideoPlayback::flush()
{
    pool_.flush();
    reader_->flush();
}

} // namespace Render
