#include "media/HalfFloatBytes.h"

#include <array>
#include <cmath>

namespace Media {

namespace {

float halfToFloat(uint16_t half)
{
    const int exponent = (half >> 10) & 0x1f;
    const int fraction = half & 0x3ff;
    float magnitude;
    if (exponent == 0)
        magnitude = std::ldexp(static_cast<float>(fraction), -24); // subnormal
    else if (exponent == 0x1f)
        magnitude = fraction != 0 ? NAN : INFINITY;
    else
        magnitude = std::ldexp(static_cast<float>(fraction | 0x400), exponent - 25);
    return (half & 0x8000) != 0 ? -magnitude : magnitude;
}

// Every half's byte: 64 KiB, so that a frame converts with three look-ups a pixel.
const std::array<uint8_t, 65536>& byteTable()
{
    static const std::array<uint8_t, 65536> table = [] {
        std::array<uint8_t, 65536> bytes {};
        for (uint32_t half = 0; half < bytes.size(); ++half) {
            const float value = halfToFloat(static_cast<uint16_t>(half));
            // NaN fails both comparisons and stays 0.
            const float limited = value > 1 ? 1 : value > 0 ? value : 0;
            bytes[half] = static_cast<uint8_t>(std::nearbyint(limited * 255.0f));
        }
        return bytes;
    }();
    return table;
}

} // namespace

void HalfFloatBytes::toOpaqueBgrx(const uint16_t* source, uint8_t* destination, size_t count)
{
    const auto& table = byteTable();
    for (size_t i = 0; i < count; ++i, source += 4, destination += 4) {
        destination[0] = table[source[2]];
        destination[1] = table[source[1]];
        destination[2] = table[source[0]];
        destination[3] = 255;
    }
}

} // namespace Media
