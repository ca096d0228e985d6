// Pixel formats on the GPU layer, and the layer's failures as the system's exceptions.
#include "media/GpuFormat.h"

#include "foundation/Exception.h"

namespace Media {

// Translates pixel formats by a plain switch and turns a caught GPU error into a system exception
// carrying its code and text.
Platform::Gpu::Format toGpuFormat(PixelFormat format)
{
    using Platform::Gpu::Format;
    switch (format) {
    case PixelFormat::rgba16Float:
        return Format::RGBA16F;
    case PixelFormat::rgba16Unorm:
        return Format::RGBA16;
    case PixelFormat::rgba16Snorm:
        return Format::RGBA16Snorm;
    case PixelFormat::rg32Float:
        return Format::RG32F;
    case PixelFormat::rgba8Unorm:
        return Format::RGBA8;
    case PixelFormat::r32Float:
        return Format::R32F;
    case PixelFormat::a8Unorm:
        return Format::A8;
    case PixelFormat::yuv422Texels:
    case PixelFormat::yuy2:
        return Format::YUY2;
    case PixelFormat::bgra8Unorm:
        return Format::BGRA8;
    case PixelFormat::bgrx8Unorm:
        return Format::BGRX8;
    // Formats without a case, such as bgr8Bitmap, end here, so callers must be ready for Unknown.
    default:
        return Format::Unknown;
    }
}

void rethrowGpuError(const Platform::Gpu::GpuError& error, const char* place, const char* callName)
{
    // The pointers taken from the error's strings need to last only until the exception is built,
    // within this one expression.
    throw System::Exception::fromCode(
        callName ? callName : error.call().c_str(), place, error.code(), error.text().c_str());
}

} // namespace Media
