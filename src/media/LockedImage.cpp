// The preview frame image.
#include "media/LockedImage.h"

#include <cstring>
#include <vector>

#include "media/GpuFormat.h"
#include "media/RenderBuffer.h"
#include "platform/gpu/Context.h"

namespace Media {

LockedImage::LockedImage() { image.format = PixelFormat::rgba8Unorm; }

namespace {

// The GPU layer draws the texels into an 8-bit target and reads that back into rows of
// width × 4 bytes, so the premultiplied colours are kept and quantised to 8 bits, each
// limited to its alpha: light added where the frame is transparent (the glow) leaves
// colours above alpha, which the toolkit's premultiplied drawing adds to the background
// without saturating, so they wrap round to near black. Zeros when the buffer holds no
// picture.
void readRgba(const char* place, RenderBuffer& renderBuffer, uint8_t* rows)
{
    const size_t bytes = size_t(renderBuffer.width) * 4 * renderBuffer.height;
    if (bytes == 0)
        return;
    if (!renderBuffer.getTexture()) {
        std::memset(rows, 0, bytes);
        return;
    }
    gpuCall(place, [&] { Platform::Gpu::Context::current().readPremultipliedRgba8(renderBuffer.getTexture(), rows); });
}

} // namespace

void LockedImage::copyFromRenderBuffer(RenderBuffer& renderBuffer)
{
    const uint32_t width = renderBuffer.width;
    const uint32_t height = renderBuffer.height;
    const uint32_t pitch = width * 4;
    std::vector<uint8_t> rows(size_t(pitch) * height);
    readRgba("Media::LockedImage::copyFromRenderBuffer", renderBuffer, rows.data());

    std::lock_guard lock(mutex);
    image.resize(width, height, pitch);
    if (!rows.empty())
        std::memcpy(image.pixels.data(), rows.data(), rows.size());
}

std::shared_ptr<LockedImage> LockedImage::readFrom(RenderBuffer& renderBuffer, std::shared_ptr<LockedImage> into)
{
    std::shared_ptr<LockedImage> picture = into ? std::move(into) : std::make_shared<LockedImage>();
    picture->image.resize(renderBuffer.width, renderBuffer.height, renderBuffer.width * 4);
    readRgba("Media::LockedImage::readFrom", renderBuffer, picture->image.pixels.data());
    return picture;
}

} // namespace Media
