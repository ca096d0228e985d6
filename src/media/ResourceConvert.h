// Conversions between CPU images of other formats and the working format, on the GPU,
// with the colour matrices of the YUV tables.
#pragma once

#include <memory>

#include "media/PixelFormat.h"
#include "media/ResourceBuffer.h"
#include "media/ShaderResource.h"
#include "media/ShaderStateResource.h"

namespace Media {

class Direct3DService;
class ImageBuffer;
class RenderBuffer;

// A short-lived value made where a conversion is needed.
class ResourceConvert : public Resource::ShaderResource, public Resource::ShaderStateResource {
public:
    ResourceConvert();

    // Fills target, which must be of format R16G16B16A16_FLOAT, with the image: YUY2 and
    // 16-bit YUV through the YUV-to-RGB table entry of colorInfo, 8-bit RGBA/BGRA
    // premultiplied, BGRX made opaque, 16-bit RGBA and half floats copied. The target
    // takes the image's size (each side at most ResourceBuffer::maxSize).
    void convert(const ImageBuffer& image, ResourceBuffer& target, ColorInfo colorInfo);

    // The render buffer's image (R16G16B16A16_FLOAT) as YUY2 or 16-bit YUV, through the
    // RGB-to-YUV table entry of the output settings.
    std::shared_ptr<ImageBuffer> convert(RenderBuffer& renderBuffer, PixelFormat imageFormat);

private:
    Direct3DService* direct3D;
};

} // namespace Media
