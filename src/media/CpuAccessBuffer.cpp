// Read-back memory.
#include "media/CpuAccessBuffer.h"

#include "foundation/Exception.h"
#include "media/GpuFormat.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Texture.h"

namespace Media {

namespace {
// Reads GPU textures back into memory sized once, at construction. The constructor fixes width,
// height, format and row pitch; copyResource accepts only a texture that matches them, and a
// ReadScope then exposes the rows. Both refusals report this one error value.
constexpr int invalidValue = 0x0501; // the GL error a texture of this kind would give
}

CpuAccessBuffer::CpuAccessBuffer(uint32_t width, uint32_t height, Platform::Gpu::Format format)
    : width_(width)
    , height_(height)
    , format_(format)
{
    const auto& info = Platform::Gpu::formatInfo(format);
    if (width == 0 || height == 0 || info.bytesPerPixel == 0 || format == Platform::Gpu::Format::YUY2)
        throw System::Exception::fromCode("Direct3DService::Get().device->CreateTexture2D",
            "Media::CpuAccessBuffer::CpuAccessBuffer", invalidValue, "no memory layout for this size and format");
    // Rows have no padding: 1920 pixels of 4 bytes give a pitch of 7680.
    rowPitch_ = width * info.bytesPerPixel;
    // Widened before multiplying, so the total is not cut to 32 bits.
    memory_.resize(size_t { rowPitch_ } * height);
}

void CpuAccessBuffer::copyResource(const std::shared_ptr<Platform::Gpu::Texture>& texture)
{
    // The read below is given a pointer and a pitch but no size, so this check is what keeps it
    // within memory_.
    if (!texture || texture->width() != width_ || texture->height() != height_ || texture->format() != format_)
        throw System::Exception::fromCode("context->CopyResource", "Media::CpuAccessBuffer::copyResource", invalidValue,
            "the texture does not match the read-back buffer");
    gpuCall("Media::CpuAccessBuffer::copyResource",
        [&] { Platform::Gpu::Context::current().read(texture, memory_.data(), rowPitch_); });
}

} // namespace Media
