// Helpers of the GPU tests: skip without a usable device, read images as floats,
// compare them with values computed on the CPU and save the actual image on failure.
#pragma once

#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Texture.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace GpuTest {

// Skips the test only when EGL with OpenGL 4.5 core truly cannot be had.
#define VETREL2_REQUIRE_GPU()                                                                  \
    do {                                                                                       \
        std::string gpuReason;                                                                 \
        if (!Platform::Gpu::Device::available(&gpuReason))                                     \
            GTEST_SKIP() << "no EGL/OpenGL 4.5 device: " << gpuReason;                         \
    } while (0)

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

inline float halfToFloat(uint16_t h)
{
    const uint32_t sign = (h >> 15) & 1, exponent = (h >> 10) & 0x1F, mantissa = h & 0x3FF;
    float value;
    if (exponent == 0)
        value = std::ldexp(static_cast<float>(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? NAN : INFINITY;
    else
        value = std::ldexp(static_cast<float>(mantissa | 0x400), static_cast<int>(exponent) - 25);
    return sign ? -value : value;
}

// Nearest 16-bit float of a normal or zero value (the range test images use).
inline uint16_t floatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000;
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127 + 15;
    if (exponent <= 0)
        return static_cast<uint16_t>(sign);
    if (exponent >= 31)
        return static_cast<uint16_t>(sign | 0x7C00);
    uint32_t half = sign | (static_cast<uint32_t>(exponent) << 10) | ((bits >> 13) & 0x3FF);
    if (bits & 0x1000)
        ++half; // round half up; a carry into the exponent is still the right value
    return static_cast<uint16_t>(half);
}

// A working-format texture holding the given pixels (row by row).
inline std::shared_ptr<Platform::Gpu::Texture> makeImage(uint32_t w, uint32_t h, const std::vector<Rgba>& pixels)
{
    std::vector<uint16_t> data;
    for (const Rgba& p : pixels)
        for (float v : {p.r, p.g, p.b, p.a})
            data.push_back(floatToHalf(v));
    return Platform::Gpu::Texture::create({w, h, Platform::Gpu::Format::RGBA16F, true, true}, data.data());
}

// Every pixel of the texture as four floats (one-channel formats fill r, or a for A8).
inline std::vector<Rgba> readPixels(const std::shared_ptr<Platform::Gpu::Texture>& texture)
{
    using Platform::Gpu::Format;
    auto& context = Platform::Gpu::Context::current();
    const size_t count = size_t{texture->width()} * texture->height();
    std::vector<Rgba> pixels(count);
    switch (texture->format()) {
    case Format::RGBA16F: {
        std::vector<uint16_t> raw(count * 4);
        context.read(texture, raw.data());
        for (size_t i = 0; i < count; ++i)
            pixels[i] = {halfToFloat(raw[i * 4]), halfToFloat(raw[i * 4 + 1]), halfToFloat(raw[i * 4 + 2]),
                halfToFloat(raw[i * 4 + 3])};
        break;
    }
    case Format::R32F:
    case Format::RG32F: {
        const size_t channels = texture->format() == Format::R32F ? 1 : 2;
        std::vector<float> raw(count * channels);
        context.read(texture, raw.data());
        for (size_t i = 0; i < count; ++i)
            pixels[i] = {raw[i * channels], channels > 1 ? raw[i * channels + 1] : 0, 0, 0};
        break;
    }
    case Format::A8: {
        std::vector<uint8_t> raw(count);
        context.read(texture, raw.data());
        for (size_t i = 0; i < count; ++i)
            pixels[i] = {0, 0, 0, raw[i] / 255.0f};
        break;
    }
    default: {
        std::vector<uint8_t> raw(count * 4);
        context.readRgba8(texture, raw.data());
        for (size_t i = 0; i < count; ++i)
            pixels[i] = {raw[i * 4] / 255.0f, raw[i * 4 + 1] / 255.0f, raw[i * 4 + 2] / 255.0f, raw[i * 4 + 3] / 255.0f};
        break;
    }
    }
    return pixels;
}

inline void saveImage(const std::string& name, uint32_t width, uint32_t height, const std::vector<Rgba>& pixels)
{
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGBA8888);
    auto to8 = [](float v) { return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); };
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const Rgba& p = pixels[size_t{y} * width + x];
            image.setPixelColor(static_cast<int>(x), static_cast<int>(y), QColor(to8(p.r), to8(p.g), to8(p.b), to8(p.a)));
        }
    }
    image.save(QString::fromStdString(name + ".png"));
}

// Compares every pixel with expected(x, y) within tolerance; on failure writes
// <name>.png of the actual image into the test's working folder.
inline ::testing::AssertionResult imageMatches(const std::string& name,
    const std::shared_ptr<Platform::Gpu::Texture>& texture, const std::function<Rgba(uint32_t, uint32_t)>& expected,
    float tolerance)
{
    const auto pixels = readPixels(texture);
    const uint32_t w = texture->width(), h = texture->height();
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const Rgba& a = pixels[size_t{y} * w + x];
            const Rgba e = expected(x, y);
            if (std::fabs(a.r - e.r) > tolerance || std::fabs(a.g - e.g) > tolerance
                || std::fabs(a.b - e.b) > tolerance || std::fabs(a.a - e.a) > tolerance) {
                saveImage(name, w, h, pixels);
                return ::testing::AssertionFailure()
                       << name << ": pixel (" << x << ", " << y << ") is (" << a.r << ", " << a.g << ", " << a.b
                       << ", " << a.a << "), expected (" << e.r << ", " << e.g << ", " << e.b << ", " << e.a
                       << ") within " << tolerance << "; actual image written to " << name << ".png";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

inline std::function<Rgba(uint32_t, uint32_t)> uniform(Rgba colour)
{
    return [colour](uint32_t, uint32_t) { return colour; };
}

} // namespace GpuTest
