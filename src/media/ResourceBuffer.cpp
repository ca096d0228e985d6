// GPU images: texture creation, clears, copies and placing.
#include "media/ResourceBuffer.h"

#include <algorithm>

#include "foundation/Exception.h"
#include "media/Direct3DService.h"
#include "media/GpuFormat.h"
#include "media/ImageBuffer.h"
#include "media/ResourceConvert.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Texture.h"
#include "platform/gpu/TexturePool.h"

namespace Media {

namespace {

using Platform::Gpu::Context;
using Platform::Gpu::Texture;

// One side of a copy between two images: the part of [start, start + length) of the
// source that lies inside the source (size sourceSize) and, placed at destination + (i - start),
// inside the destination (size destinationSize).
struct Span {
    uint32_t source = 0;
    uint32_t destination = 0;
    uint32_t length = 0;
};

Span clip(int64_t sourceStart, int64_t destinationStart, int64_t length, uint32_t sourceSize, uint32_t destinationSize)
{
    // Move both starts forward until each lies inside its image.
    const int64_t skip = std::max({ int64_t(0), -sourceStart, -destinationStart });
    sourceStart += skip;
    destinationStart += skip;
    length -= skip;
    length = std::min({ length, int64_t(sourceSize) - sourceStart, int64_t(destinationSize) - destinationStart });
    if (length <= 0)
        return {};
    return { uint32_t(sourceStart), uint32_t(destinationStart), uint32_t(length) };
}

// Formats the render pipeline draws into and writes from compute shaders.
bool isDrawable(PixelFormat format)
{
    const Direct3DService& direct3D = Direct3DService::get();
    return format == direct3D.pixelFormat || format == direct3D.maskFormat || format == PixelFormat::r32Float
        || format == PixelFormat::rg32Float;
}

// Copies the rectangle of source at (sx, sy) of size w × h to (dx, dy) of destination,
// cut to what both images hold.
void copyClipped(const ResourceBuffer& destination, int64_t dx, int64_t dy, const ResourceBuffer& source, int64_t sx,
    int64_t sy, int64_t w, int64_t h, const char* place)
{
    if (!destination.getTexture() || !source.getTexture())
        return;
    const Span across = clip(sx, dx, w, source.width, destination.width);
    const Span down = clip(sy, dy, h, source.height, destination.height);
    if (across.length == 0 || down.length == 0)
        return;
    gpuCall(place, [&] {
        Context::current().copyRegion(destination.getTexture(), across.destination, down.destination,
            source.getTexture(), across.source, down.source, across.length, down.length);
    });
}

} // namespace

ResourceBuffer::ResourceBuffer()
    : ResourceBuffer(0, 0)
{
}

ResourceBuffer::ResourceBuffer(uint32_t newWidth, uint32_t newHeight)
    : ResourceBuffer(newWidth, newHeight, Direct3DService::get().pixelFormat)
{
}

ResourceBuffer::ResourceBuffer(uint32_t newWidth, uint32_t newHeight, PixelFormat newFormat)
    : format(newFormat)
{
    if (newWidth == 0 && newHeight == 0)
        return;
    width = std::min(newWidth, maxSize);
    height = std::min(newHeight, maxSize);
    createTexture2D();
}

ResourceBuffer::ResourceBuffer(const ImageBuffer& image, ColorInfo colorInfo)
{
    const PixelFormat working = Direct3DService::get().pixelFormat;
    if (image.format == working) {
        uploadImageBuffer(image);
        return;
    }
    format = working;
    ResourceConvert().convert(image, *this, colorInfo);
}

ResourceBuffer::~ResourceBuffer() = default;

void ResourceBuffer::uploadImageBuffer(const ImageBuffer& image)
{
    width = image.width;
    height = image.height;
    format = image.format == PixelFormat::yuy2 ? PixelFormat::yuv422Texels : image.format;
    release();
    createTexture2D(image.pixels.data(), image.pitch);
}

Platform::Gpu::TextureDesc ResourceBuffer::textureDesc() const
{
    Platform::Gpu::TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = toGpuFormat(format);
    desc.renderTarget = desc.storage = isDrawable(format);
    return desc;
}

std::unique_ptr<ResourceBuffer> ResourceBuffer::createForOverwrite(
    uint32_t newWidth, uint32_t newHeight, PixelFormat newFormat)
{
    auto buffer = std::make_unique<ResourceBuffer>();
    buffer->format = newFormat;
    if (newWidth == 0 && newHeight == 0)
        return buffer;
    buffer->width = std::min(newWidth, maxSize);
    buffer->height = std::min(newHeight, maxSize);
    buffer->createTexture2DForOverwrite();
    return buffer;
}

void ResourceBuffer::createTexture2D(const void* data, uint32_t pitch)
{
    texture.reset();
    sharesTexture_ = false;
    const Platform::Gpu::TextureDesc desc = textureDesc();
    // From the pool: most images live for one frame, and a fresh texture costs a fault
    // on every page of it with a software rasteriser.
    texture = gpuCall("Media::ResourceBuffer::createTexture2D",
        [&] { return Platform::Gpu::TexturePool::get().acquire(desc, data, pitch); });
}

void ResourceBuffer::createTexture2DForOverwrite()
{
    texture.reset();
    sharesTexture_ = false;
    const Platform::Gpu::TextureDesc desc = textureDesc();
    texture = gpuCall("Media::ResourceBuffer::createTexture2D",
        [&] { return Platform::Gpu::TexturePool::get().acquireForOverwrite(desc); });
}

bool ResourceBuffer::readableAsStorage() const
{
    return format == PixelFormat::rgba16Float && texture && texture->desc().storage;
}

void ResourceBuffer::release()
{
    texture.reset();
    sharesTexture_ = false;
}

void ResourceBuffer::ownTexture()
{
    if (!sharesTexture_ || !texture)
        return;
    auto copy = clone();
    texture = std::move(copy->texture);
    sharesTexture_ = false;
}

void ResourceBuffer::clear(float red, float green, float blue, float alpha)
{
    const float color[4] = { red, green, blue, alpha };
    if (sharesTexture_) // every pixel is written: a texture of its own, nothing to copy
        createTexture2D();
    gpuCall("Media::ResourceBuffer::clear", [&] { Context::current().clear(texture, color); });
}

void ResourceBuffer::clearRect(const float color[4], int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (left >= right || top >= bottom)
        return;
    ownTexture();
    gpuCall("Media::ResourceBuffer::clearRect",
        [&] { Context::current().clearRect(texture, color, left, top, right, bottom); });
}

void ResourceBuffer::copyRegionFrom(const ResourceBuffer& source, int32_t x, int32_t y, int32_t w, int32_t h)
{
    ownTexture();
    copyClipped(*this, 0, 0, source, x, y, w, h, "Media::ResourceBuffer::copyRegionFrom");
}

std::unique_ptr<ResourceBuffer> ResourceBuffer::clone() const
{
    if (!texture)
        return std::make_unique<ResourceBuffer>(width, height);
    // The copy writes every pixel; a cleared texture would be cleared for nothing.
    auto copy = createForOverwrite(width, height, Direct3DService::get().pixelFormat);
    if (copy->texture)
        gpuCall("Media::ResourceBuffer::clone", [&] { Context::current().copyTexture(copy->texture, texture); });
    return copy;
}

std::unique_ptr<ResourceBuffer> ResourceBuffer::share() const
{
    auto copy = std::make_unique<ResourceBuffer>();
    copy->width = width;
    copy->height = height;
    copy->format = format;
    copy->texture = texture;
    copy->sharesTexture_ = true;
    return copy;
}

std::unique_ptr<ResourceBuffer> ResourceBuffer::createOffsetCopy(
    uint32_t newWidth, uint32_t newHeight, int32_t x, int32_t y) const
{
    // Cleared once here: a blank buffer from the pool would be cleared twice.
    auto copy = createForOverwrite(newWidth, newHeight, Direct3DService::get().pixelFormat);
    if (!copy->texture)
        return copy;
    copy->clear(0, 0, 0, 0);
    // Negative positions crop this image at its top-left; the rest is cut at the new size.
    copyClipped(*copy, x, y, *this, 0, 0, width, height, "Media::ResourceBuffer::createOffsetCopy");
    return copy;
}

void ResourceBuffer::copyFromRGBA(
    PixelFormat pixelFormat, const uint8_t* pixels, uint32_t pixelWidth, uint32_t pixelHeight)
{
    if (width != 0 || height != 0 || texture)
        throw System::Exception("Media::ResourceBuffer::copyFromRGBA", "already allocated resource buffer.");
    if (pixelFormat != PixelFormat::rgba8Unorm && pixelFormat != PixelFormat::bgra8Unorm)
        throw System::Exception("Media::ResourceBuffer::copyFromRGBA", "invalid pixel format.");
    width = pixelWidth;
    height = pixelHeight;
    format = pixelFormat;
    createTexture2D(pixels, pixelWidth * 4);
}

} // namespace Media
