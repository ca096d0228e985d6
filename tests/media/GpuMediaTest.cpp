// Working-format images of the media tests.
#include "GpuMediaTest.h"

#include "media/ResourceBuffer.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/ContextProbe.h"
#include "support/GpuPixels.h"

namespace TestSupport {

// pixels must hold at least width × height entries, row by row; the index below is not checked.
std::shared_ptr<Media::ImageBuffer> workingImage(const std::vector<Pixel>& pixels, uint32_t width, uint32_t height)
{
    auto image = Media::ImageBuffer::create(Media::PixelFormat::rgba16Float, width, height);
    for (uint32_t y = 0; y < height; ++y) {
        // The pitch is rounded up, so each row is looked up anew: at width 5 the pixels take 40
        // bytes of a 64-byte row, and one running pointer would write into the padding.
        auto* row = reinterpret_cast<uint16_t*>(image->row(y));
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < 4; ++c)
                row[x * 4 + c] = floatToHalf(pixels[size_t(y) * width + x][c]);
    }
    return image;
}

std::unique_ptr<Media::ResourceBuffer> workingBuffer(const std::vector<Pixel>& pixels, uint32_t width, uint32_t height)
{
    return std::make_unique<Media::ResourceBuffer>(*workingImage(pixels, width, height), Media::ColorInfo {});
}

Image readBuffer(const Media::ResourceBuffer& buffer)
{
    return Image(buffer.width, buffer.height, readPixels(buffer.getTexture()));
}

void leaveUsedTextureInPool(uint32_t width, uint32_t height, Media::PixelFormat format)
{
    Media::ResourceBuffer used(width, height, format);
    // Four different non-zero values, so a later buffer that counts on a blank texture shows them;
    // the texture goes back when used leaves scope.
    used.clear(0.25f, 0.5f, 0.75f, 1);
}

uint64_t computeDispatches()
{
    return Platform::Gpu::ContextProbe::counters(Platform::Gpu::Context::current()).dispatches;
}

} // namespace TestSupport
