// Render::RenderVideoPlayback: the copy to RGBA is made on the render thread, so the
// main thread only swaps pictures.
#include "render/RenderVideoPlayback.h"

#include "media/LockedImage.h"
#include "render/RenderVideoWorker.h"

namespace Render {

RenderVideoPlayback::RenderVideoPlayback(RenderVideoWorker& worker)
    : worker_(worker)
{
}

void RenderVideoPlayback::requestFrame(RenderTaskType mode, int32_t sceneId, int32_t frame, FrameCallback callback)
{
    worker_.requestRenderingFrame(mode, sceneId, frame,
        [callback = std::move(callback)](int at, Media::RenderBuffer& buffer, Anchor::AnchorSink*) {
            auto picture = std::make_shared<Media::LockedImage>();
            picture->copyFromRenderBuffer(buffer);
            callback(at, std::move(picture));
        });
}

size_t RenderVideoPlayback::queuedTasks() { return worker_.walkingThread().queueLength(); }

void RenderVideoPlayback::setPlayFrame(int32_t frame) { worker_.setPlayFrame(frame); }

void RenderVideoPlayback::cancel(RenderTaskType mode)
{
    worker_.walkingThread().cancel(static_cast<int>(mode));
    worker_.walkingThread().flush();
    worker_.objectWorker().flush();
}

} // namespace Render
