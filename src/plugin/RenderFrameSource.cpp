// Export frames rendered on the video render worker.
#include "plugin/RenderFrameSource.h"

#include "media/ImageBuffer.h"
#include "media/RawAudioBuffer.h"
#include "render/RenderVideoWorker.h"

namespace Plugin {

RenderFrameSource::RenderFrameSource(
    Render::RenderVideoWorker& video, std::function<int32_t()> sceneId, AudioSource audio)
    : video_(video)
    , sceneId_(std::move(sceneId))
    , audio_(std::move(audio))
{
}

std::shared_ptr<Media::ImageBuffer> RenderFrameSource::renderVideoFrame(
    int32_t frame, Media::PixelFormat format, bool alpha)
{
    auto image = std::make_shared<std::shared_ptr<Media::ImageBuffer>>();
    video_.requestRenderingFrame(Render::RenderTaskType::other, sceneId_(), frame,
        [image, format, alpha](int, Media::RenderBuffer& buffer, Anchor::AnchorSink*) {
            *image = buffer.copyToImageBuffer(format, alpha);
        });
    // The walk posts its drawing and the delivery to the object worker before it ends,
    // so once both queues have run the frame is here or failed.
    video_.walkingThread().flush();
    video_.objectWorker().flush();
    return *image;
}

std::shared_ptr<Media::RawAudioBuffer> RenderFrameSource::renderAudioFrame(int32_t frame, uint32_t formatTag)
{
    return audio_ ? audio_(frame, formatTag) : nullptr;
}

} // namespace Plugin
