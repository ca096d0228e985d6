// Plugin::OutputFrameSource: where an export gets its rendered frames and audio. The
// output service hands each export the one that drives the render workers.
#pragma once

#include <cstdint>
#include <functional>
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

    // Receives a frame started by requestVideoFrame; empty when it cannot be had.
    using FrameDone = std::function<void(std::shared_ptr<Media::ImageBuffer> image)>;
    // True when requestVideoFrame returns at once and finishes frames on threads of its
    // own, so that an export keeps several frames in flight: the next ones render while
    // earlier ones are read back and written.
    virtual bool rendersConcurrently() const { return false; }
    // How many frames the source renders side by side; an export keeps at least twice as
    // many in flight, so that every render worker has the next frame waiting.
    virtual int32_t framesAtOnce() const { return 1; }
    // Starts the frame and calls done exactly once with what renderVideoFrame would give,
    // on any thread. The default renders it on the calling thread.
    virtual void requestVideoFrame(int32_t frame, Media::PixelFormat format, bool alpha, FrameDone done)
    {
        done(renderVideoFrame(frame, format, alpha));
    }
    // The export that asked for frames has ended (none of its frames is on its way): what
    // the source keeps for the next frames can go.
    virtual void exportEnded() { }
    // The audio of one frame, interleaved stereo: 16-bit PCM for tag 1, 32-bit float
    // otherwise; empty when there is none.
    virtual std::shared_ptr<Media::RawAudioBuffer> renderAudioFrame(int32_t frame, uint32_t formatTag) = 0;
};

} // namespace Plugin
