// The preview frame image.
#include "media/LockedImage.h"

#include <cstring>
#include <vector>

#include "media/GpuFormat.h"
#include "media/RenderBuffer.h"
#include "platform/gpu/Context.h"

namespace Media {

LockedImage::LockedImage() { image.format = PixelFormat::rgba8Unorm; }

void LockedImage::copyFromRenderBuffer(RenderBuffer& renderBuffer)
{
    const uint32_t width = renderBuffer.width;
    const uint32_t height = renderBuffer.height;
    const uint32_t pitch = width * 4;
    // The GPU layer draws the texels unchanged into an 8-bit target and reads that back,
    // so the premultiplied colours are kept and quantised to 8 bits.
    std::vector<uint8_t> rows(size_t(pitch) * height);
    if (renderBuffer.getTexture() && !rows.empty())
        gpuCall("Media::LockedImage::copyFromRenderBuffer",
            [&] { Platform::Gpu::Context::current().readRgba8(renderBuffer.getTexture(), rows.data()); });

    std::lock_guard lock(mutex);
    image.resize(width, height, pitch);
    if (!rows.empty())
        std::memcpy(image.pixels.data(), rows.data(), rows.size());
}

} // namespace Media
