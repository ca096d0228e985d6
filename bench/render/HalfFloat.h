// The working format's 16-bit floats of the benchmarks' pictures, made on the CPU.
#pragma once

#include <cstdint>
#include <cstring>

namespace Bench {

// A 16-bit float of a value in 0..1 (truncated; values below 2^-14 become 0).
inline uint16_t toHalf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int exponent = static_cast<int>((bits >> 23) & 0xff) - 127 + 15;
    if (value <= 0 || exponent <= 0)
        return 0;
    return static_cast<uint16_t>((exponent << 10) | ((bits & 0x7fffff) >> 13));
}

} // namespace Bench
