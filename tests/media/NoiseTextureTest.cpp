// The fixed random and noise textures, value by value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "media/NoiseTexture.h"

namespace Resource {
namespace {

TEST(NoiseTextureTest, RandomTextureIsAShuffledRamp)
{
    const std::vector<float> values = NoiseTexture::randomValues();
    ASSERT_EQ(values.size(), 65536u);
    // Texel k holds the ramp value of index i: (i + 0.5) / 65536, exact in float.
    const std::pair<size_t, int> expected[] = { { 0, 8159 }, { 1, 50037 }, { 2, 56234 }, { 255, 48674 }, { 256, 46218 },
        { 40000, 43012 }, { 65535, 49838 } };
    // 65536 is a power of two and i + 0.5 needs at most 17 bits, so the values compare exactly:
    // texel 0 is 8159.5 / 65536, about 0.1245.
    for (const auto& [texel, index] : expected)
        EXPECT_EQ(values[texel], (static_cast<float>(index) + 0.5f) / 65536.0f) << texel;
    EXPECT_EQ(std::set<float>(values.begin(), values.end()).size(), 65536u);
    double sum = 0;
    for (float value : values)
        sum += value;
    // The ramp adds up to 65536 / 2 whatever its order, and a double holds each partial sum
    // exactly, so no tolerance is needed.
    EXPECT_EQ(sum, 32768.0);
}

TEST(NoiseTextureTest, NoiseTextureIsSmoothedAndSpansHalfAroundZero)
{
    const std::vector<float> values = NoiseTexture::noiseValues();
    ASSERT_EQ(values.size(), 65536u);
    struct Case {
        uint32_t x, y;
        double value;
    };
    const Case expected[] = { { 0, 0, -0.0617456855175465 }, { 1, 0, 0.004020135790565815 },
        { 0, 1, -0.031924918326611096 }, { 77, 128, 0.22015792142928903 }, { 255, 255, -0.25694879539981635 } };
    // Rows are 256 texels wide, so texel (77, 128) is values[32845].
    for (const Case& c : expected)
        EXPECT_NEAR(values[c.y * 256 + c.x], c.value, 1e-7) << c.x << "," << c.y;
    // Unlike the samples above, the extremes get no tolerance: the range has to end exactly at
    // -0.5 and 0.5.
    EXPECT_EQ(*std::min_element(values.begin(), values.end()), -0.5f);
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 0.5f);
}

TEST(NoiseTextureTest, GeneratorStepIsTheFixedSequence)
{
    uint64_t state = NoiseTexture::seed;
    const uint64_t first = NoiseTexture::step(state);
    // The call advances state through its argument and returns the new state. The remainder taken
    // below is at most 2^32, so scaling by 2^-32 keeps it within 0 to 1.
    EXPECT_EQ(first, state);
    // The first raw noise value.
    EXPECT_NEAR(static_cast<double>(first % 4294967297ull) * 0x1p-32, 0.14401069609448314, 1e-15);
}

} // namespace
} // namespace Resource
