// A GPU image: one 2-D texture, usually in the working format (premultiplied
// R16G16B16A16_FLOAT), that effects read, write and the caches keep.
#pragma once

#include <cstdint>
#include <memory>

#include "media/PixelFormat.h"
#include "media/ShaderResource.h"
#include "media/ShaderStateResource.h"

namespace Platform::Gpu {
class Texture;
struct TextureDesc;
}

namespace Media {

class ImageBuffer;

// Colour information given with an image: colour-space index + 1 (0 = choose by the
// image's height) and the range flag (0 = limited range, otherwise full range).
struct ColorInfo {
    int32_t colorSpace = 0;
    int32_t fullRange = 0;
};

// Carries the shader set and the state lists so that any code holding a buffer can draw with them.
class ResourceBuffer : public Resource::ShaderResource, public Resource::ShaderStateResource {
public:
    static constexpr uint32_t maxSize = 16384;

    // An empty buffer of the working format: no size, no texture.
    ResourceBuffer();
    // A buffer of the working format (or the given one); each side is clamped to maxSize.
    // (0, 0) stays empty; any other size creates the texture without contents.
    ResourceBuffer(uint32_t width, uint32_t height);
    ResourceBuffer(uint32_t width, uint32_t height, PixelFormat format);
    // The image in the working format: uploaded unchanged when it already is in it,
    // otherwise converted on the GPU with the colour information.
    ResourceBuffer(const ImageBuffer& image, ColorInfo colorInfo);
    ~ResourceBuffer();
    ResourceBuffer(const ResourceBuffer&) = delete;
    ResourceBuffer& operator=(const ResourceBuffer&) = delete;

    uint32_t width = 0;
    uint32_t height = 0;
    PixelFormat format = PixelFormat::unknown;

    // Takes size and format from the image (YUY2 is kept as the texels the GPU reads)
    // and uploads its pixels as the new texture. No clamping.
    void uploadImageBuffer(const ImageBuffer& image);

    // Replaces the texture with a new one of the current size and format; data (rows
    // pitch bytes apart, 0 = tightly packed) gives its contents. Formats the render
    // pipeline draws into (working, mask, depth and shadow formats) can be drawn into
    // and bound for unordered access; the others are only read.
    void createTexture2D(const void* data = nullptr, uint32_t pitch = 0);
    // The same without contents: a reused texture keeps what it held. Only for a caller
    // that writes every pixel before anything reads it (a conversion or a clear).
    void createTexture2DForOverwrite();

    // The texture: what shaders read, draws render into and compute shaders write.
    // Null for an empty or released buffer. The 2-D drawing code draws onto a buffer by
    // rendering its own picture and uploading it into this texture.
    const std::shared_ptr<Platform::Gpu::Texture>& getTexture() const { return texture; }

    // Drops the texture, keeping size and format.
    void release();

    // True when compute passes may read this buffer as a storage image of the working
    // format (a texture made for it; a wrapped or imported one may not be).
    bool readableAsStorage() const;

    PixelFormat getFormat() const { return format; }

    void clear(float red, float green, float blue, float alpha);
    // Nothing when left >= right or top >= bottom.
    void clearRect(const float color[4], int32_t left, int32_t top, int32_t right, int32_t bottom);

    // Copies the box (x, y)-(x + w, y + h) of source to (0, 0) of this buffer. Only the
    // part of the box that lies inside both images is copied, each pixel keeping its
    // place relative to the box's corner.
    void copyRegionFrom(const ResourceBuffer& source, int32_t x, int32_t y, int32_t w, int32_t h);

    // A buffer of the size and format whose contents are undefined until the caller
    // writes them: for copies that write every pixel that is read afterwards.
    static std::unique_ptr<ResourceBuffer> createForOverwrite(uint32_t width, uint32_t height, PixelFormat format);
    // A new buffer of the working format holding a copy of this image.
    std::unique_ptr<ResourceBuffer> clone() const;
    // A new buffer over this one's own texture, for a caller that only reads it (a cached
    // still drawn as it is, without a GPU copy per frame). Whoever may write into it
    // takes a clone() of it first; sharesTexture() tells such a buffer.
    std::unique_ptr<ResourceBuffer> share() const;
    bool sharesTexture() const { return sharesTexture_; }
    // Gives a buffer made by share() a copy of the texture of its own to write into; the
    // writing operations of this class do so themselves.
    void ownTexture();

    // A new width × height buffer, transparent black, with this image placed with its
    // top-left corner at (x, y); the parts outside either image are cut.
    std::unique_ptr<ResourceBuffer> createOffsetCopy(uint32_t newWidth, uint32_t newHeight, int32_t x, int32_t y) const;

    // Fills an empty buffer from tightly packed 8-bit pixels of format R8G8B8A8 or B8G8R8A8.
    void copyFromRGBA(PixelFormat pixelFormat, const uint8_t* pixels, uint32_t pixelWidth, uint32_t pixelHeight);

private:
    Platform::Gpu::TextureDesc textureDesc() const;

    std::shared_ptr<Platform::Gpu::Texture> texture;
    bool sharesTexture_ = false;
};

} // namespace Media
