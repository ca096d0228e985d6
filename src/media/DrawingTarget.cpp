// The canvas formats match the GPU formats byte for byte, so rows upload unchanged.
#include "media/DrawingTarget.h"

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

} // namespace

DrawingTarget::DrawingTarget(uint32_t width, uint32_t height, PixelFormat drawingFormat)
    : format(drawingFormat)
    , picture(width, height, canvasFormat(drawingFormat))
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
