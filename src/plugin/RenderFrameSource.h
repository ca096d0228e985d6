// Plugin::RenderFrameSource: an export's frames from the video render worker, each
// rendered as a file-output request and converted to the writer's pixel format.
#pragma once

#include <functional>

#include "plugin/OutputFrameSource.h"

namespace Render {
class RenderVideoWorker;
}

namespace Plugin {

class RenderFrameSource : public OutputFrameSource {
public:
    // The audio of one frame; empty until an audio render worker exists to give it.
    using AudioSource = std::function<std::shared_ptr<Media::RawAudioBuffer>(int32_t frame, uint32_t formatTag)>;

    RenderFrameSource(Render::RenderVideoWorker& video, std::function<int32_t()> sceneId, AudioSource audio = {});

    std::shared_ptr<Media::ImageBuffer> renderVideoFrame(int32_t frame, Media::PixelFormat format, bool alpha) override;
    std::shared_ptr<Media::RawAudioBuffer> renderAudioFrame(int32_t frame, uint32_t formatTag) override;

private:
    Render::RenderVideoWorker& video_;
    std::function<int32_t()> sceneId_;
    AudioSource audio_;
};

} // namespace Plugin
