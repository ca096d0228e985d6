// The frames of an export as a test gives them: every frame a flat grey of its number
// (no sound), with a hook on the export's worker at each frame.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "media/ImageBuffer.h"
#include "plugin/OutputFrameSource.h"

namespace PluginTest {

class FlatFrames : public Plugin::OutputFrameSource {
public:
    std::function<void(int32_t)> onFrame;
    std::shared_ptr<Media::ImageBuffer> renderVideoFrame(int32_t frame, Media::PixelFormat format, bool) override
    {
        if (onFrame)
            onFrame(frame);
        auto image = Media::ImageBuffer::create(format, 16, 8);
        std::memset(image->pixels.data(), frame, image->pixels.size());
        return image;
    }
    std::shared_ptr<Media::RawAudioBuffer> renderAudioFrame(int32_t, uint32_t) override { return {}; }
};

} // namespace PluginTest
