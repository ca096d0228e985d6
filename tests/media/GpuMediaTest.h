// The media fixture as the buffer tests use it: small shadow maps, and the shared
// shader set only where a test says it draws with it; and working-format images.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "media/ImageBuffer.h"
#include "media/MediaGpuFixture.h"

namespace Media {
class ResourceBuffer;
}

namespace TestSupport {

// A working-format (R16G16B16A16_FLOAT) image buffer holding the pixels (w × h, row by row).
std::shared_ptr<Media::ImageBuffer> workingImage(const std::vector<Pixel>& pixels, uint32_t width, uint32_t height);

// The pixels as a working-format resource buffer: an image as a filter receives it.
std::unique_ptr<Media::ResourceBuffer> workingBuffer(const std::vector<Pixel>& pixels, uint32_t width, uint32_t height);

// What the resource buffer holds, read back.
Image readBuffer(const Media::ResourceBuffer& buffer);

// Leaves a texture of the size and format in the texture pool with a picture in it, so
// that the next buffer of that kind is made from a used texture, as in a render.
void leaveUsedTextureInPool(uint32_t width, uint32_t height, Media::PixelFormat format);

// The compute dispatches the calling thread's context has made so far; the tests of the
// layers above media count a pass's dispatches by the difference.
uint64_t computeDispatches();

class GpuMediaTest : public MediaTest::MediaGpuFixture {
protected:
    bool needsShaderSet() const override { return false; }
    int shadowBufferSize() const override { return 64; }
};

} // namespace TestSupport
