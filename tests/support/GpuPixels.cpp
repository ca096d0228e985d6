// Test images on the GPU.
#include "support/GpuPixels.h"

#include <cmath>
#include <cstring>

#include "platform/gpu/Context.h"
#include "platform/gpu/Texture.h"
#include "support/GpuSkip.h"

namespace TestSupport {

// Splits the half into a sign bit, five exponent bits and ten mantissa bits and lets ldexp scale
// the mantissa as an integer, so no finite value is rounded. 0x3C00 has exponent 15 and mantissa
// 0, which gives 1024 × 2^-10 = 1.
float halfToFloat(uint16_t half)
{
    const uint32_t exponent = (half >> 10) & 0x1F;
    const uint32_t mantissa = half & 0x3FF;
    float value;
    // Zero and the subnormals have no implicit leading bit; 0x0001 is 2^-24.
    if (exponent == 0)
        value = std::ldexp(static_cast<float>(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? NAN : INFINITY;
    else
        value = std::ldexp(static_cast<float>(mantissa | 0x400), static_cast<int>(exponent) - 25);
    return (half >> 15) ? -value : value;
}

uint16_t floatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000;
    // Moves the exponent from the float bias of 127 to the half bias of 15. It is signed because
    // small floats land at or below 0, where the half is subnormal.
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = bits & 0x7FFFFF;
    if (exponent <= 0) {
        // Less than 2^-25, half the smallest subnormal, rounds to a zero that keeps its sign.
        if (exponent < -10)
            return static_cast<uint16_t>(sign);
        mantissa |= 0x800000;
        // With the implicit bit made explicit, the shift leaves a count of 2^-24 steps: 2^-15 has
        // exponent 0, so 0x800000 >> 14 = 512. At exponent -10 the shift is 24 and only the
        // rounding below can yield 1.
        const uint32_t shift = static_cast<uint32_t>(14 - exponent);
        uint32_t half = mantissa >> shift;
        if ((mantissa >> (shift - 1)) & 1)
            ++half;
        return static_cast<uint16_t>(sign | half);
    }
    if (exponent >= 31)
        return static_cast<uint16_t>(sign | 0x7C00);
    uint32_t half = sign | static_cast<uint32_t>(exponent) << 10 | mantissa >> 13;
    // 0x1000 is the highest of the 13 dropped bits. 65520 becomes 0x7BFF and is carried to 0x7C00,
    // infinity.
    if (mantissa & 0x1000)
        ++half; // a carry into the exponent is still the right value
    return static_cast<uint16_t>(half);
}

TexturePtr makeImage(uint32_t width, uint32_t height, const std::vector<Rgba>& pixels)
{
    std::vector<uint16_t> data;
    data.reserve(pixels.size() * 4);
    for (const Rgba& p : pixels)
        for (size_t c = 0; c < 4; ++c)
            data.push_back(floatToHalf(p[c]));
    // Only a bare pointer is passed on, so pixels must hold width × height entries.
    return Platform::Gpu::Texture::create({ width, height, Platform::Gpu::Format::RGBA16F, true, true }, data.data());
}

std::vector<Rgba> readPixels(const TexturePtr& texture)
{
    using Platform::Gpu::Format;
    auto& context = Platform::Gpu::Context::current();
    const size_t count = size_t { texture->width() } * texture->height();
    // Channels that a format lacks keep the 0 of a default Rgba, alpha included, so expected
    // pixels for R32F need a = 0.
    std::vector<Rgba> pixels(count);
    switch (texture->format()) {
    case Format::RGBA16F: {
        std::vector<uint16_t> raw(count * 4);
        context.read(texture, raw.data());
        for (size_t i = 0; i < count; ++i)
            for (size_t c = 0; c < 4; ++c)
                pixels[i][c] = halfToFloat(raw[i * 4 + c]);
        break;
    }
    case Format::R32F:
    case Format::RG32F: {
        const size_t channels = texture->format() == Format::R32F ? 1 : 2;
        std::vector<float> raw(count * channels);
        context.read(texture, raw.data());
        for (size_t i = 0; i < count; ++i)
            for (size_t c = 0; c < channels; ++c)
                pixels[i][c] = raw[i * channels + c];
        break;
    }
    case Format::A8: {
        std::vector<uint8_t> raw(count);
        context.read(texture, raw.data());
        for (size_t i = 0; i < count; ++i)
            pixels[i].a = static_cast<float>(raw[i]) / 255.0f;
        break;
    }
    default: {
        // Everything else through the layer's 8-bit read-back.
        std::vector<uint8_t> raw(count * 4);
        context.readRgba8(texture, raw.data());
        for (size_t i = 0; i < count; ++i)
            for (size_t c = 0; c < 4; ++c)
                pixels[i][c] = static_cast<float>(raw[i * 4 + c]) / 255.0f;
        break;
    }
    }
    return pixels;
}

Image readImage(const TexturePtr& texture) { return Image(texture->width(), texture->height(), readPixels(texture)); }

::testing::AssertionResult imageMatches(
    const std::string& name, const TexturePtr& texture, const Expected& expected, float tolerance)
{
    return imageMatches(name, readImage(texture), expected, tolerance);
}

} // namespace TestSupport
