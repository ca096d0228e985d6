// Format conversions into and out of the working format.
#include "media/ResourceConvert.h"

#include <vector>

#include "foundation/Exception.h"
#include "foundation/StringHelper.h"
#include "media/ConstantBuffer.h"
#include "media/Direct3DService.h"
#include "media/GpuFormat.h"
#include "media/ImageBuffer.h"
#include "media/RenderBuffer.h"
#include "media/ShaderSet.h"
#include "media/YUVformat.h"
#include "platform/gpu/Context.h"

namespace Media {

namespace {

constexpr const char* place = "Media::ResourceConvert::convert";

[[noreturn]] void unsupported(PixelFormat from, PixelFormat to)
{
    throw System::Exception(
        place, "unsupported convert format.", L"DXGI format %d -> %d", int(toNumber(from)), int(toNumber(to)));
}

// The table entry of a list for a colour-space index + 1 (0 = by height).
const YUVformat::ColorTable& entry(const std::vector<YUVformat::ColorTable>& list, int colorSpace, uint32_t height)
{
    const int index = YUVformat::chooseEntry(list, colorSpace, int(height));
    if (index < 0)
        throw System::Exception(place, "yuv color table is empty.");
    return list[size_t(index)];
}

} // namespace

ResourceConvert::ResourceConvert()
    : direct3D(&Direct3DService::get())
{
    if (!shaderSet)
        throw System::Exception("Media::ResourceConvert::ResourceConvert", "shader set is not created.");
}

void ResourceConvert::convert(const ImageBuffer& image, ResourceBuffer& target, ColorInfo colorInfo)
{
    // 1. The target takes the image's size.
    const uint32_t width = std::min(image.width, ResourceBuffer::maxSize);
    const uint32_t height = std::min(image.height, ResourceBuffer::maxSize);
    if (target.width != width || target.height != height || !target.getTexture()) {
        target.width = width;
        target.height = height;
        target.release();
        // The conversion draw writes every pixel: a reused texture needs no clear first.
        target.createTexture2DForOverwrite();
    }
    // 2. Only the working half-float format is a target (a YUY2 image is named by the
    // format the GPU reads it as).
    if (target.getFormat() != PixelFormat::rgba16Float)
        unsupported(image.format == PixelFormat::yuy2 ? PixelFormat::yuv422Texels : image.format, target.getFormat());
    // 3. The image as a temporary source texture. YUY2 goes up as its pairs of pixels,
    // 8-bit RGBA texels of half the width, and the conversion takes each pixel from its
    // pair: a movie frame then costs one full-frame pass, not an unpacking pass before it.
    ResourceBuffer source;
    const bool packedPairs = image.format == PixelFormat::yuy2;
    if (packedPairs) {
        source.width = (image.width + 1) / 2;
        source.height = image.height;
        source.format = PixelFormat::rgba8Unorm;
        source.createTexture2D(image.pixels.data(), image.pitch);
    } else {
        source.uploadImageBuffer(image);
    }

    // 4. One draw through the shader for the source format.
    Media::PixelShader* shader = nullptr;
    const YUVformat::ConversionBlock* block = nullptr;
    switch (packedPairs ? PixelFormat::yuy2 : source.getFormat()) {
    case PixelFormat::rgba16Float:
    case PixelFormat::rgba16Unorm:
        shader = &shaderSet->copy;
        break;
    case PixelFormat::rgba16Snorm:
        shader = &shaderSet->yuvToRgb;
        block = &entry(YUVformat::yuvToRgbTables(), colorInfo.colorSpace, image.height).yc48;
        break;
    case PixelFormat::rgba8Unorm:
    case PixelFormat::bgra8Unorm:
        shader = &shaderSet->premultiply;
        break;
    case PixelFormat::yuy2: {
        const auto& chosen = entry(YUVformat::yuvToRgbTables(), colorInfo.colorSpace, image.height);
        shader = &shaderSet->yuvToRgbPacked;
        block = colorInfo.fullRange != 0 ? &chosen.full : &chosen.limited;
        break;
    }
    case PixelFormat::bgrx8Unorm:
        shader = &shaderSet->opaqueCopy;
        break;
    default:
        unsupported(source.getFormat(), target.getFormat());
    }
    if (block) {
        ConstantBufferCommon constants;
        constants.create(block, sizeof(*block));
        shader->drawResourceWithConstant(target, source, constants, nullptr);
    } else {
        shader->drawResource(target, source, nullptr);
    }
    // 5. The temporary source and constants go with the scope.
}

std::shared_ptr<ImageBuffer> ResourceConvert::convert(RenderBuffer& renderBuffer, PixelFormat imageFormat)
{
    // 1. From the working half-float format into YUY2 or 16-bit YUV only.
    if (renderBuffer.getFormat() != PixelFormat::rgba16Float
        || (imageFormat != PixelFormat::yuy2 && imageFormat != PixelFormat::rgba16Snorm))
        unsupported(renderBuffer.getFormat(), imageFormat);

    // 2. A temporary target: YUY2's pairs of pixels as 8-bit RGBA texels of half the
    // width, whose rows read back are the image's own; 16-bit YUV a texel a pixel.
    const bool yuy2 = imageFormat == PixelFormat::yuy2;
    const uint32_t width = renderBuffer.width;
    const uint32_t height = renderBuffer.height;
    RenderBuffer temporary(yuy2 ? PixelFormat::rgba8Unorm : PixelFormat::rgba16Snorm);
    temporary.createTexture2D(yuy2 ? (width + 1) / 2 : width, height);

    // 3. The output entry: named by the settings, otherwise chosen by height.
    const auto& names = YUVformat::rgbToYuvNames();
    const auto named = names.find(direct3D->outputYUVColorSpace);
    const int colorSpace = direct3D->outputYUVColorSpace.get().empty() || named == names.end() ? 0 : named->second + 1;
    const auto& chosen = entry(YUVformat::rgbToYuvTables(), colorSpace, height);
    const YUVformat::ConversionBlock& block
        = !yuy2 ? chosen.yc48 : (direct3D->outputYUVColorRange != 0 ? chosen.full : chosen.limited);
    ConstantBufferCommon constants;
    constants.create(&block, sizeof(block));

    // 4. One draw of Y, Cb, Cr into the temporary target, packed in pairs for YUY2.
    PixelShader& shader = yuy2 ? shaderSet->rgbToYuvPacked : shaderSet->rgbToYuv;
    gpuCall(place, [&] { shader.drawTextures(temporary.getTexture(), { renderBuffer.getTexture() }, &constants); });

    // 5. Read back: YUY2's pairs straight into the image's rows.
    if (!yuy2)
        return temporary.readToImageBuffer();
    auto image = ImageBuffer::create(PixelFormat::yuy2, width, height);
    if (temporary.getTexture())
        gpuCall(place, [&] {
            Platform::Gpu::Context::current().read(temporary.getTexture(), image->pixels.data(), image->pitch);
        });
    return image;
}

} // namespace Media
