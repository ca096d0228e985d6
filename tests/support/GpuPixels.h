// GPU images of the tests as floats: 16-bit float conversions, textures made from
// pixels and read back into images, and the image check of a texture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/ImageCheck.h"

namespace Platform::Gpu {
class Texture;
}

namespace TestSupport {

using TexturePtr = std::shared_ptr<Platform::Gpu::Texture>;

float halfToFloat(uint16_t half);
// To nearest, ties away from zero; subnormal results are kept.
uint16_t floatToHalf(float value);

// A working-format (RGBA16F) texture holding the pixels (w × h, row by row), one
// that draws can read and write.
TexturePtr makeImage(uint32_t width, uint32_t height, const std::vector<Rgba>& pixels);

// Every pixel of the texture as floats: 8-bit formats scaled to 0 … 1, one- and
// two-channel float formats fill r (and g), A8 fills a; the other channels are 0.
std::vector<Rgba> readPixels(const TexturePtr& texture);
Image readImage(const TexturePtr& texture);

// The image check of what the texture holds.
::testing::AssertionResult imageMatches(
    const std::string& name, const TexturePtr& texture, const Expected& expected, float tolerance);

} // namespace TestSupport
