// Render targets: sizing, work buffers, shadow maps and read-back.
#include "media/RenderBuffer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/Exception.h"
#include "media/Direct3DService.h"
#include "media/GpuFormat.h"
#include "media/HalfFloatBytes.h"
#include "media/ImageBuffer.h"
#include "media/ImageBufferPool.h"
#include "media/ResourceBuffer.h"
#include "media/ResourceConvert.h"
#include "media/ShaderSet.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Texture.h"
#include "platform/gpu/TexturePool.h"

namespace Media {

using Platform::Gpu::Context;

namespace {

// The shared set whose image shaders draw the copies; throws at place without one.
Shader::ShaderSet& imageShaders(const char* place)
{
    Shader::ShaderSet* set = Resource::ShaderResource().shaderSet;
    if (!set)
        throw System::Exception(place, "shader set is not created.");
    return *set;
}

} // namespace

RenderBuffer::RenderBuffer()
    : RenderBuffer(Direct3DService::get().pixelFormat)
{
}

RenderBuffer::RenderBuffer(PixelFormat bufferFormat)
    : format(bufferFormat)
{
    // The service's sample description is single-sampled; nothing renders multisampled.
    const Direct3DService::SampleDesc& sampleDesc = Direct3DService::get().sampleDesc;
    sampleCount = sampleDesc.count;
    sampleQuality = sampleDesc.quality;
}

RenderBuffer::~RenderBuffer() = default;

void RenderBuffer::createTexture2D(uint32_t newWidth, uint32_t newHeight) { resize(newWidth, newHeight, false); }

void RenderBuffer::createTexture2DForOverwrite(uint32_t newWidth, uint32_t newHeight)
{
    resize(newWidth, newHeight, true);
}

void RenderBuffer::resize(uint32_t newWidth, uint32_t newHeight, bool overwritten)
{
    if (texture && newWidth == width && newHeight == height)
        return;
    // The clear owed was for the old texture.
    owedClear.reset();
    width = newWidth;
    height = newHeight;
    texture.reset();
    // Work buffers follow the frame size; shadow maps have their own fixed size.
    depthBuffer.reset();
    transparentBuffer.reset();
    transparentDepthBuffer.reset();
    normalBuffer.reset();
    normalTransparentBuffer.reset();

    Platform::Gpu::TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = toGpuFormat(format);
    desc.renderTarget = true;
    desc.storage = format == Direct3DService::get().pixelFormat;
    // From the pool: a frame's work buffers come and go with every frame.
    texture = gpuCall("Media::RenderBuffer::createTexture2D", [&] {
        auto& pool = Platform::Gpu::TexturePool::get();
        return overwritten ? pool.acquireForOverwrite(desc) : pool.acquire(desc);
    });
}

std::unique_ptr<ResourceBuffer> RenderBuffer::createResourceBuffer(bool rawCopy)
{
    settleClear();
    if (!texture)
        return std::make_unique<ResourceBuffer>(width, height);
    // Both copies write every pixel, so the new texture needs no clear first.
    auto copy = ResourceBuffer::createForOverwrite(width, height, Direct3DService::get().pixelFormat);
    if (!copy->getTexture())
        return copy;
    if (rawCopy)
        gpuCall("Media::RenderBuffer::createResourceBuffer",
            [&] { Context::current().copyTexture(copy->getTexture(), texture); });
    else
        imageShaders("Media::RenderBuffer::createResourceBuffer").opaqueCopy.drawRenderBuffer(*copy, *this);
    return copy;
}

std::unique_ptr<ResourceBuffer> RenderBuffer::createResourceBufferRegion(
    int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    settleClear();
    if (!texture)
        return std::make_unique<ResourceBuffer>(width, height);
    auto copy = ResourceBuffer::createForOverwrite(width, height, Direct3DService::get().pixelFormat);
    left = std::clamp(left, 0, static_cast<int32_t>(width));
    right = std::clamp(right, 0, static_cast<int32_t>(width));
    top = std::clamp(top, 0, static_cast<int32_t>(height));
    bottom = std::clamp(bottom, 0, static_cast<int32_t>(height));
    if (!copy->getTexture() || left >= right || top >= bottom)
        return copy;
    gpuCall("Media::RenderBuffer::createResourceBufferRegion", [&] {
        Context::current().copyRegion(copy->getTexture(), static_cast<uint32_t>(left), static_cast<uint32_t>(top),
            texture, static_cast<uint32_t>(left), static_cast<uint32_t>(top), static_cast<uint32_t>(right - left),
            static_cast<uint32_t>(bottom - top));
    });
    return copy;
}

void RenderBuffer::copyTo(ResourceBuffer& destination) const
{
    settleClear();
    if (!texture || !destination.getTexture())
        return;
    const uint32_t w = std::min(width, destination.width);
    const uint32_t h = std::min(height, destination.height);
    gpuCall("Media::RenderBuffer::copyTo",
        [&] { Context::current().copyRegion(destination.getTexture(), 0, 0, texture, 0, 0, w, h); });
}

void RenderBuffer::copyFrom(const ResourceBuffer& source)
{
    settleClear();
    if (!texture || !source.getTexture())
        return;
    const uint32_t w = std::min(width, source.width);
    const uint32_t h = std::min(height, source.height);
    gpuCall("Media::RenderBuffer::copyFrom",
        [&] { Context::current().copyRegion(texture, 0, 0, source.getTexture(), 0, 0, w, h); });
}

void RenderBuffer::clear(const std::array<float, 4>& colour)
{
    owedClear.reset();
    gpuCall("Media::RenderBuffer::clear", [&] { Context::current().clear(texture, colour.data()); });
}

void RenderBuffer::clearBeforeFirstUse(const std::array<float, 4>& colour)
{
    if (texture)
        owedClear = colour;
}

std::optional<std::array<float, 4>> RenderBuffer::takeOwedClear() { return std::exchange(owedClear, std::nullopt); }

std::optional<std::array<float, 4>> RenderBuffer::takeOwedClearInside(
    int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    auto colour = takeOwedClear();
    if (colour)
        gpuCall("Media::RenderBuffer::clear", [&] {
            Context& context = Context::current();
            const auto w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
            // The rows above and below the box, then the columns beside it (empty bands clear nothing).
            context.clearRect(texture, colour->data(), 0, 0, w, top);
            context.clearRect(texture, colour->data(), 0, bottom, w, h);
            context.clearRect(texture, colour->data(), 0, top, left, bottom);
            context.clearRect(texture, colour->data(), right, top, w, bottom);
        });
    return colour;
}

void RenderBuffer::settleClear() const
{
    if (const auto colour = std::exchange(owedClear, std::nullopt))
        gpuCall("Media::RenderBuffer::clear", [&] { Context::current().clear(texture, colour->data()); });
}

ResourceBuffer& RenderBuffer::workBuffer(
    WorkBuffer& slot, PixelFormat workFormat, const std::array<float, 4>& clearColor)
{
    if (!slot) {
        // Cleared once, to its own colour (a blank buffer would be cleared to transparent first).
        auto buffer = ResourceBuffer::createForOverwrite(width, height, workFormat);
        buffer->clear(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        slot = std::move(buffer);
    }
    return *slot;
}

ResourceBuffer& RenderBuffer::getDepthBuffer()
{
    return workBuffer(depthBuffer, PixelFormat::r32Float, { 0, 0, 0, 0 });
}

ResourceBuffer& RenderBuffer::getTransparentBuffer() { return workBuffer(transparentBuffer, format, { 0, 0, 0, 0 }); }

ResourceBuffer& RenderBuffer::getTransparentDepthBuffer()
{
    return workBuffer(transparentDepthBuffer, PixelFormat::r32Float, { 0, 0, 0, 0 });
}

ResourceBuffer& RenderBuffer::getNormalBuffer()
{
    return workBuffer(normalBuffer, PixelFormat::rgba16Float, { 0, 0, 0, -1 });
}

ResourceBuffer& RenderBuffer::getNormalTransparentBuffer()
{
    return workBuffer(normalTransparentBuffer, PixelFormat::rgba16Float, { 0, 0, 0, -1 });
}

ResourceBuffer& RenderBuffer::getShadowBuffer(size_t index)
{
    // One slot per light; slots of lights that remain keep their maps.
    if (shadowBuffers.size() != lights.size())
        shadowBuffers.resize(lights.size());
    auto& slot = shadowBuffers.at(index);
    if (!slot) {
        const auto side = uint32_t(Direct3DService::get().shadowBufferSize);
        auto buffer = ResourceBuffer::createForOverwrite(side, side, PixelFormat::rg32Float);
        buffer->clear(1, 1, 1, 1);
        slot = std::move(buffer);
    }
    return *slot;
}

namespace {

std::shared_ptr<ImageBuffer> newImage(
    ImageBufferPool* pool, PixelFormat format, uint32_t width, uint32_t height, uint32_t pitch = 0)
{
    if (pool)
        return pool->take(format, width, height, pitch);
    auto image = std::make_shared<ImageBuffer>();
    image->format = format;
    image->resize(width, height, pitch);
    return image;
}

// The bytes past each row's pixels, which a bitmap's rows hold as zeros.
void zeroRowPadding(ImageBuffer& image)
{
    const size_t used = size_t { image.width } * 3;
    if (used < image.pitch)
        for (uint32_t y = 0; y < image.height; ++y)
            std::memset(image.row(y) + used, 0, image.pitch - used);
}

} // namespace

std::shared_ptr<ImageBuffer> RenderBuffer::readToImageBuffer(ImageBufferPool* pool)
{
    settleClear();
    const uint32_t bytes = Platform::Gpu::formatInfo(toGpuFormat(format)).bytesPerPixel;
    // Rows as the GPU layer returns them, padded to whole groups of 32 bytes.
    auto image = newImage(pool, format, width, height, uint32_t((uint64_t(width) * bytes + 31) / 32 * 32));
    if (texture)
        gpuCall("Media::RenderBuffer::readToImageBuffer",
            [&] { Context::current().read(texture, image->pixels.data(), image->pitch); });
    return image;
}

std::shared_ptr<ImageBuffer> RenderBuffer::copyToImageBuffer(
    PixelFormat imageFormat, bool straightAlpha, ImageBufferPool* pool)
{
    settleClear();
    if (imageFormat == PixelFormat::yuy2 || imageFormat == PixelFormat::rgba16Snorm)
        return ResourceConvert().convert(*this, imageFormat);

    // A frame stored as half floats and wanted opaque is read as it is stored and converted
    // on the CPU: the conversion pass would read the whole frame on the rasteriser's
    // threads, a pixel at a time from memory, while the next frame waits to be drawn.
    const bool halvesOnCpu = format == PixelFormat::rgba16Float && sampleCount <= 1 && texture;
    if (imageFormat == PixelFormat::bgrx8Unorm && halvesOnCpu)
        return readOpaqueBgrx(pool);
    if (imageFormat == PixelFormat::bgr8Bitmap) {
        if (halvesOnCpu)
            return readOpaqueBitmap(pool);
        // Any other frame through its opaque bytes, then into the bitmap's rows.
        const auto opaque = copyToImageBuffer(PixelFormat::bgrx8Unorm, false);
        auto image = newImage(pool, PixelFormat::bgr8Bitmap, width, height);
        BitmapHeader header;
        ImageBuffer::getBitmapInfoHeader(header, PixelFormat::bgr8Bitmap, width, height);
        opaque->copyToBitmap(header, image->pixels.data());
        zeroRowPadding(*image);
        return image;
    }
    Media::PixelShader Shader::ShaderSet::*shader = &Shader::ShaderSet::copy;
    if (imageFormat == PixelFormat::rgba8Unorm || imageFormat == PixelFormat::bgra8Unorm)
        shader = straightAlpha ? &Shader::ShaderSet::unpremultiply : &Shader::ShaderSet::clampToAlpha;
    else if (imageFormat == PixelFormat::bgrx8Unorm)
        shader = &Shader::ShaderSet::opaqueCopy;
    RenderBuffer temporary(imageFormat);
    temporary.createTexture2DForOverwrite(width, height); // the pass below writes every pixel
    (imageShaders("Media::RenderBuffer::copyToImageBuffer").*shader)
        .drawViewToRenderBuffer(temporary, texture, nullptr);
    return temporary.readToImageBuffer(pool);
}

std::shared_ptr<ImageBuffer> RenderBuffer::readOpaqueBgrx(ImageBufferPool* pool)
{
    auto image = newImage(pool, PixelFormat::bgrx8Unorm, width, height);
    readHalfRows("Media::RenderBuffer::readOpaqueBgrx",
        [&](uint32_t y, const uint16_t* halves) { HalfFloatBytes::toOpaqueBgrx(halves, image->row(y), width); });
    return image;
}

std::shared_ptr<ImageBuffer> RenderBuffer::readOpaqueBitmap(ImageBufferPool* pool)
{
    auto image = newImage(pool, PixelFormat::bgr8Bitmap, width, height);
    const size_t used = size_t { width } * 3;
    readHalfRows("Media::RenderBuffer::readOpaqueBitmap", [&](uint32_t y, const uint16_t* halves) {
        uint8_t* row = image->pictureRow(y);
        HalfFloatBytes::toOpaqueBgr(halves, row, width);
        std::memset(row + used, 0, image->pitch - used);
    });
    return image;
}

void RenderBuffer::readHalfRows(const char* place, const std::function<void(uint32_t, const uint16_t*)>& convert)
{
    settleClear();
    if (format != PixelFormat::rgba16Float || !texture)
        throw System::Exception(place, "invalid pixel format.");
    // 16 rows of an HD frame are 240 KiB of halves: the band stays in the core's cache
    // between its read and its conversion. Each thread keeps its band, so a thread reading
    // frame after frame touches no fresh pages.
    constexpr uint32_t bandRows = 16;
    thread_local std::vector<uint16_t> band;
    band.resize(size_t { width } * 4 * std::min(bandRows, height));
    gpuCall(place, [&] {
        Context& context = Context::current();
        for (uint32_t y = 0; y < height; y += bandRows) {
            const uint32_t rows = std::min(bandRows, height - y);
            context.readRows(texture, y, rows, band.data());
            for (uint32_t r = 0; r < rows; ++r)
                convert(y + r, band.data() + size_t { r } * width * 4);
        }
    });
}

std::unique_ptr<RenderBuffer> RenderBuffer::shareImage() const
{
    settleClear();
    auto shared = std::make_unique<RenderBuffer>(format);
    shared->width = width;
    shared->height = height;
    shared->sampleCount = sampleCount;
    shared->sampleQuality = sampleQuality;
    shared->texture = texture;
    return shared;
}

void RenderBuffer::copyToRGBA(void* destination)
{
    settleClear();
    if (format != PixelFormat::rgba8Unorm && format != PixelFormat::bgra8Unorm)
        throw System::Exception("Media::RenderBuffer::copyToRGBA", "invalid pixel format.");
    gpuCall(
        "Media::RenderBuffer::copyToRGBA", [&] { Context::current().read(texture, destination, size_t(width) * 4); });
}

} // namespace Media
