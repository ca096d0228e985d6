// The mixing function of script random numbers.
#include "script/ScriptRandom.h"

#include <utility>

namespace Plugin {

namespace {
constexpr uint64_t K1 = 0x137BD137BD137BD1ull;
constexpr uint64_t K2 = 0x37BD137BD137BD13ull;
constexpr uint64_t K3 = 0x7BD137BD137BD137ull;
constexpr uint64_t K4 = 0xBD137BD137BD137Bull;
} // namespace

// Changing a constant, a shift or the order of steps changes the numbers that existing scripts
// get.
uint64_t ScriptRandom::mix(int32_t seed, int32_t frame)
{
    // Sign extension keeps negative inputs distinct, and the unsigned arithmetic that follows may
    // wrap freely.
    const uint64_t c = static_cast<uint64_t>(static_cast<int64_t>(seed));
    const uint64_t d = static_cast<uint64_t>(static_cast<int64_t>(frame));
    uint64_t x = c * 135829u + d * 97553u;
    x = (x ^ (x << 17) ^ K1) + c;
    x = (x ^ (x >> 19) ^ K2) + d;
    x = (x ^ (x << 41) ^ K3) + c;
    x = (x ^ (x >> 47) ^ K4) + d;
    // Not a plain remainder: x is multiplied by 97555 before the multiple of 135829 is taken off.
    uint64_t y = x * 97555u - (x / 135829u) * 135829u;
    y = y ^ (y << 17) ^ K1;
    y = y ^ (y >> 19) ^ K2;
    y = y ^ (y << 41) ^ K3;
    y = y ^ (y >> 47) ^ K4;
    return y;
}

int64_t ScriptRandom::range(int64_t low, int64_t high, int32_t seed, int32_t frame)
{
    if (low > high)
        std::swap(low, high);
    const uint64_t y = mix(seed, frame);
    // Unsigned subtraction cannot overflow: -2 to 3 gives a count of 6, so offsets 0 to 5 land on
    // -2 to 3.
    const uint64_t count = static_cast<uint64_t>(high) - static_cast<uint64_t>(low) + 1;
    const uint64_t offset = count == 0 ? y : y % count;
    return static_cast<int64_t>(static_cast<uint64_t>(low) + offset);
}

double ScriptRandom::unit(int32_t seed, int32_t frame)
{
    // Just the low 32 bits count; the largest, 4294967295, still divides to less than 1.
    return static_cast<double>(static_cast<uint32_t>(mix(seed, frame))) * (1.0 / 4294967296.0);
}

int32_t ScriptRandom::seed(int32_t base, bool hasArgument, int32_t argument)
{
    if (!hasArgument)
        return base;
    const uint32_t s = static_cast<uint32_t>(base);
    // A negative argument replaces the base: -5 gives seed 5 for every object. Others are added,
    // so base 100 with 3 gives 103.
    if (argument < 0)
        return static_cast<int32_t>(0u - static_cast<uint32_t>(argument));
    return static_cast<int32_t>(s + static_cast<uint32_t>(argument));
}

} // namespace Plugin
