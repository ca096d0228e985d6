// Plugin::OutputFrameSource: where an export gets its rendered frames and audio. The
// output service hands each export the one that drives the render workers.
#pragma once

#include <cstdint>
#include <memory>

#include "media/PixelFormat.h"

namespace Media {
class ImageBuffer;
struct RawAudioBuffer;
} // namespace Media

namespace Plugin {

class OutputFrameSource {
public:
    virtual ~OutputFrameSource() = default;
    // Frame of the exported scene in format (straight alpha when alpha is set); empty when
    // it cannot be rendered or converted. Called on the export caches' worker.
    virtual std::shared_ptr<Media::ImageBuffer> renderVideoFrame(int32_t frame, Media::PixelFormat format, bool alpha)
        = 0;
    // The audio of one frame, interleaved stereo: 16-bit PCM for tag 1, 32-bit float
    // otherwise; empty when there is none.
    virtual std::shared_ptr<Media::RawAudioBuffer> renderAudioFrame(int32_t frame, uint32_t formatTag) = 0;
};

} // namespace Plugin
