// Script random numbers: the mixing function bit for bit, and ranges without overflow.
#include <gtest/gtest.h>

#include <limits>

#include "script/ScriptRandom.h"

namespace {

using Plugin::ScriptRandom;

// The expected values are literals, so any change to the mixing fails here. For 1 to 10 they equal
// 1 plus the mixed value modulo 10: the first row leaves 8, which gives 9.
TEST(ScriptRandom, MixIsBitExact)
{
    struct Case {
        int32_t seed, frame;
        uint64_t mixed;
        int64_t oneToTen;
    };
    const Case cases[] = {
        { 0, 0, 0xE8683E430D4620D0ull, 9 },
        { 1913, 0, 0x3949DC73062175D0ull, 5 },
        { 5278, 120, 0x6E6D4A6555E4AC28ull, 5 },
        { -7, 5, 0x6BC44F5C2AEF118Full, 6 },
        { 7, -1, 0x118D256515030F48ull, 3 },
        { 2147483647, -2147483647 - 1, 0x80CD0504FA59D46Full, 10 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptRandom::mix(c.seed, c.frame), c.mixed) << c.seed << "," << c.frame;
        EXPECT_EQ(ScriptRandom::range(1, 10, c.seed, c.frame), c.oneToTen);
        // Swapped bounds must yield the same number.
        EXPECT_EQ(ScriptRandom::range(10, 1, c.seed, c.frame), c.oneToTen);
        // The low 32 bits divided by 2^32 stay below 1 and fit a double exactly, so plain equality
        // works.
        EXPECT_EQ(ScriptRandom::unit(c.seed, c.frame), static_cast<uint32_t>(c.mixed) / 4294967296.0);
    }
}

TEST(ScriptRandom, RangesAtTheLimitsStayInside)
{
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    constexpr int64_t highest = std::numeric_limits<int64_t>::max();
    for (int frame = 0; frame < 50; ++frame) {
        EXPECT_EQ(ScriptRandom::range(5, 5, 3, frame), 5);
        // The full range has 2^64 values: its count wraps to 0, which must not divide.
        const int64_t any = ScriptRandom::range(lowest, highest, 3, frame);
        // Compared as unsigned because the signed sum could overflow.
        EXPECT_EQ(static_cast<uint64_t>(any), static_cast<uint64_t>(lowest) + ScriptRandom::mix(3, frame));
        // No int64_t exceeds highest, so a wrapped sum would show up as a negative number below
        // the lower bound.
        const int64_t top = ScriptRandom::range(highest - 1, highest, 3, frame);
        EXPECT_GE(top, highest - 1);
        const int64_t bottom = ScriptRandom::range(lowest, lowest + 2, 3, frame);
        EXPECT_LE(bottom, lowest + 2);
    }
}

TEST(ScriptRandom, SeedArgument)
{
    EXPECT_EQ(ScriptRandom::seed(100, false, 0), 100);
    EXPECT_EQ(ScriptRandom::seed(100, true, 5), 105);
    // A negative argument replaces the first one and drops its sign: 7, not 93.
    EXPECT_EQ(ScriptRandom::seed(100, true, -7), 7);
    EXPECT_EQ(ScriptRandom::seed(2147483647, true, 1), -2147483647 - 1);
    // The lowest int has no positive counterpart and comes back unchanged.
    EXPECT_EQ(ScriptRandom::seed(0, true, -2147483647 - 1), -2147483647 - 1);
}

} // namespace
