// The canvas formats match the GPU formats byte for byte, so rows upload unchanged.
#include "media/DrawingTarget.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/Exception.h"
#include "media/ResourceBuffer.h"

namespace Media {
namespace {

Platform::Paint::CanvasFormat canvasFormat(PixelFormat format)
{
    if (format == PixelFormat::rgba16Float)
        return Platform::Paint::CanvasFormat::colour;
    if (format == PixelFormat::a8Unorm)
        return Platform::Paint::CanvasFormat::mask;
    throw System::Exception("Media::DrawingTarget::DrawingTarget", "unsupported drawing format.");
}

Platform::Paint::Canvas makeCanvas(uint32_t width, uint32_t height, PixelFormat format)
{
    // Each side as a GPU image can hold it, as the buffers it is uploaded into do.
    width = std::min(width, ResourceBuffer::maxSize);
    height = std::min(height, ResourceBuffer::maxSize);
    try {
        return Platform::Paint::Canvas(width, height, canvasFormat(format));
    } catch (const std::runtime_error& e) {
        throw System::Exception("Media::DrawingTarget::DrawingTarget", "the picture is too large to draw.", e.what());
    }
}

} // namespace

DrawingTarget::DrawingTarget(uint32_t width, uint32_t height, PixelFormat drawingFormat)
    : format(drawingFormat)
    , picture(makeCanvas(width, height, drawingFormat))
{
}

void DrawingTarget::upload(ResourceBuffer& buffer) const
{
    buffer.width = picture.width();
    buffer.height = picture.height();
    buffer.format = format;
    buffer.createTexture2D(picture.bits(), picture.pitch());
}

std::unique_ptr<ResourceBuffer> DrawingTarget::createBuffer() const
{
    if (!picture.width() || !picture.height())
        return nullptr;
    auto buffer = std::make_unique<ResourceBuffer>(0, 0, format);
    upload(*buffer);
    return buffer;
}

} // namespace Media
