// The pixel formats of images and GPU buffers, numbered as the settings files store
// them (system.conf "PixelFormat" 10, "MaskFormat" 65).
#pragma once

#include <cstdint>

namespace Media {

// Any other number may be stored in a buffer whose creator gives the pitch; these
// are the ones the media back end knows by name.
enum class PixelFormat : uint32_t {
    unknown = 0,
    rgba16Float = 10, // the working format of every image of the render pipeline (premultiplied)
    rgba16Unorm = 11,
    rgba16Snorm = 13, // 16-bit YUV: Y, Cb, Cr as signed 16-bit, fourth value 0
    rg32Float = 16, // shadow maps
    rgba8Unorm = 28, // decoded image files, preview frames
    r32Float = 41, // depth work buffers
    a8Unorm = 65, // masks
    yuv422Texels = 69, // packed 4:2:2 as the GPU reads it: (U, Y, V) per pixel
    bgra8Unorm = 87,
    bgrx8Unorm = 88,
    yuy2 = 107, // packed 4:2:2 in memory: Y0 U Y1 V per pixel pair
    // B, G, R bytes in the rows of a 24-bit bitmap as a file stores them: each row padded
    // with zeros to 4 bytes, the bottom row first. Images only (no texture holds it): a
    // writer of such files stores these bytes as they are.
    bgr8Bitmap = 0x10018,
};

constexpr uint32_t toNumber(PixelFormat format) { return static_cast<uint32_t>(format); }

} // namespace Media
