// The render target of a scene frame or of an object's output pass, with the 3-D
// work buffers, the light list and the shadow maps of object drawing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "media/PixelFormat.h"

namespace Platform::Gpu {
class Texture;
}

namespace Media {

class ImageBuffer;
class ImageBufferPool;
class ResourceBuffer;

class RenderBuffer {
public:
    // One light as the lighting pass reads it (48 bytes).
    struct LightSource {
        int32_t type = 0; // 0 ambient, 1 directional, 2 directional casting a shadow
        std::array<float, 3> pos {};
        std::array<float, 4> col {};
        float range = 0;
        float depth = 0;
        std::array<float, 2> dummy {};
    };
    static_assert(sizeof(LightSource) == 48);

    // A buffer of that format (the working format by default) with no size yet;
    // createTexture2D gives it one. Only single-sampled buffers are made.
    RenderBuffer();
    explicit RenderBuffer(PixelFormat format);
    ~RenderBuffer();
    RenderBuffer(const RenderBuffer&) = delete;
    RenderBuffer& operator=(const RenderBuffer&) = delete;

    uint32_t width = 0;
    uint32_t height = 0;
    PixelFormat format = PixelFormat::unknown;
    uint32_t sampleCount = 1;
    uint32_t sampleQuality = 0;
    std::vector<LightSource> lights;

    // Sizes the buffer: nothing when the size is unchanged; otherwise a new texture, and
    // the work buffers of the old size are dropped so that the next use makes them anew
    // at this size (the 3-D shaders address them with the frame's pixel positions).
    void createTexture2D(uint32_t newWidth, uint32_t newHeight);
    // The same, for a caller that writes every pixel next (a clear, a pass covering the
    // whole target): a reused texture keeps its old picture instead of being cleared.
    void createTexture2DForOverwrite(uint32_t newWidth, uint32_t newHeight);

    // What shaders read and draws render into; null before createTexture2D. A clear still
    // owed (clearBeforeFirstUse) is carried out first, on the calling thread's context.
    const std::shared_ptr<Platform::Gpu::Texture>& getTexture() const
    {
        if (owedClear)
            settleClear();
        return texture;
    }
    PixelFormat getFormat() const { return format; }

    // A copy of this image in a new working-format buffer: the texels as they are with
    // rawCopy, otherwise with alpha set to 1.
    std::unique_ptr<ResourceBuffer> createResourceBuffer(bool rawCopy);
    // A buffer of this size holding, at the same place, only the pixels of the box
    // [left, right) × [top, bottom) (cut to the image); what lies outside it is undefined.
    // For a draw that reads the frame only under what it covers.
    std::unique_ptr<ResourceBuffer> createResourceBufferRegion(
        int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Copies the top-left part that both hold into destination, texels as they are.
    void copyTo(ResourceBuffer& destination) const;
    // Copies the top-left part that both hold from source, texels as they are.
    void copyFrom(const ResourceBuffer& source);
    // Sets every pixel to the premultiplied colour; needs a texture.
    void clear(const std::array<float, 4>& colour);
    // The same, left until the texture is first used: a draw that writes every pixel may
    // take the colour over (takeOwedClear) and mix it in itself, so the frame is neither
    // cleared nor read beneath it; any other use clears it first. Only for a buffer used on
    // one thread until it is used there (a frame on its object worker).
    void clearBeforeFirstUse(const std::array<float, 4>& colour);
    // The colour of the clear still owed, which the caller now writes itself; none when
    // the texture already holds its picture.
    std::optional<std::array<float, 4>> takeOwedClear();
    // The same for a draw that writes only the pixels of the box (left, top, right,
    // bottom): the clear still owed is carried out around it, and its colour returned.
    std::optional<std::array<float, 4>> takeOwedClearInside(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool owesClear() const { return owedClear.has_value(); }
    // Carries out the clear still owed, if any.
    void settleClear() const;

    // Work buffers of object drawing, each made on first use at the current size and
    // cleared then: depth 0, transparent (0, 0, 0, 0), normals (0, 0, 0, -1).
    ResourceBuffer& getDepthBuffer();
    ResourceBuffer& getTransparentBuffer();
    ResourceBuffer& getTransparentDepthBuffer();
    ResourceBuffer& getNormalBuffer();
    ResourceBuffer& getNormalTransparentBuffer();
    // The shadow map of light index (a square of the configured shadow size, cleared to
    // 1); one slot per light; throws std::out_of_range when index is not below the
    // number of lights.
    ResourceBuffer& getShadowBuffer(size_t index);

    // This image in its own format, rows as read back. The buffers of the read-backs below
    // come from pool when one is given (a stream of frames), else they are new.
    std::shared_ptr<ImageBuffer> readToImageBuffer(ImageBufferPool* pool = nullptr);

    // This image in the requested format: YUY2 and 16-bit YUV through the colour tables;
    // R8G8B8A8 and B8G8R8A8 straight (colour divided by alpha) when straightAlpha is set,
    // otherwise premultiplied with every component clamped to alpha; B8G8R8X8 and the
    // 24-bit bitmap's rows opaque;
    // any other format copied as it is.
    std::shared_ptr<ImageBuffer> copyToImageBuffer(
        PixelFormat imageFormat, bool straightAlpha, ImageBufferPool* pool = nullptr);
    // B8G8R8X8 opaque from the working format, converted on the CPU a band of rows at a time
    // (the same bytes as the conversion pass; see copyToImageBuffer).
    std::shared_ptr<ImageBuffer> readOpaqueBgrx(ImageBufferPool* pool = nullptr);
    // The same straight into the rows of a 24-bit bitmap (bgr8Bitmap): a file writer stores
    // them as they are, with no second copy.
    std::shared_ptr<ImageBuffer> readOpaqueBitmap(ImageBufferPool* pool = nullptr);
    // A buffer showing this one's image: the same texture, held, without work buffers.
    // For converting and reading the image on another thread while this one goes on:
    // that thread's context waits for the writes fenced so far, and the texture goes
    // back to the pool only once both buffers are gone.
    std::unique_ptr<RenderBuffer> shareImage() const;

    // This image as tightly packed 8-bit rows; only for R8G8B8A8 and B8G8R8A8 buffers.
    void copyToRGBA(void* destination);

private:
    // Reads the working format's rows a band at a time and hands each row's halves
    // (R, G, B, A) to convert with its number, top row first.
    void readHalfRows(const char* place, const std::function<void(uint32_t, const uint16_t*)>& convert);
    using WorkBuffer = std::unique_ptr<ResourceBuffer>;
    ResourceBuffer& workBuffer(WorkBuffer& slot, PixelFormat workFormat, const std::array<float, 4>& clearColor);
    void resize(uint32_t newWidth, uint32_t newHeight, bool overwritten);

    std::shared_ptr<Platform::Gpu::Texture> texture;
    mutable std::optional<std::array<float, 4>> owedClear;
    WorkBuffer depthBuffer;
    WorkBuffer transparentBuffer;
    WorkBuffer transparentDepthBuffer;
    WorkBuffer normalBuffer;
    WorkBuffer normalTransparentBuffer;
    std::vector<std::unique_ptr<ResourceBuffer>> shadowBuffers;
};

} // namespace Media
