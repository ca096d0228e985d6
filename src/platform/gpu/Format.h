// Texture formats of the layer and how each is stored, uploaded and read on OpenGL.
#pragma once

#include <cstdint>

namespace Platform::Gpu {

enum class Format {
    Unknown,
    RGBA16F, // the working format of images
    RGBA8,
    BGRA8, // stored as RGBA8, converted on upload and read-back
    BGRX8, // as BGRA8, alpha reads as 1
    A8, // masks: stored as R8, read as alpha
    R32F,
    RG32F,
    RGBA16, // 16-bit unsigned normalised
    RGBA16Snorm, // 16-bit signed normalised, stored as 32-bit float so it can be drawn into
    YUY2, // packed 4:2:2 YUV; reads as (U, Y, V, 1) per pixel
};

struct FormatInfo {
    uint32_t internalFormat; // GL storage format
    uint32_t pixelFormat; // GL client format for upload and read-back
    uint32_t pixelType; // GL client type
    uint32_t bytesPerPixel; // of the client data (YUY2: 2)
    int32_t swizzle[4]; // texture swizzle (GL_RED ... GL_ONE)
    bool renderable;
    bool storage; // usable as a storage image (unordered access)
};

const FormatInfo& formatInfo(Format format);

const char* formatName(Format format);

} // namespace Platform::Gpu
