// The box blur on the GPU against the same passes computed on the CPU, with the
// Part's edge cases (range 0, growth, kept size, one-axis aspects) as rows.
#include "builtin/blur/BokashiFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "builtin/FilterGpuFixture.h"

using TestSupport::Pixel;
using Cpu = TestSupport::CpuImage;

namespace {

// Absolute difference allowed per comparison, a little over one step of an 8-bit channel (1/255 is
// about 0.0039).
constexpr float tolerance = 4e-3f;

// One box pass of the definition: mode 0 grows and ends the taps at the pixel, mode 1
// counts outside as transparent, mode 2 clamps.
Cpu boxPass(const Cpu& in, int r, int mode, bool vertical)
{
    // A radius of 0 leaves the image as it is. blurOnCpu counts on this: a range of 1 splits into
    // radii 1 and 0, and an aspect of 1 or -1 leaves one axis with no blur.
    if (r <= 0)
        return in;
    // Only the blurred axis grows, by r on both sides: width 9 with r = 3 gives 15.
    Cpu out { in.w + (mode == 0 && !vertical ? 2u * r : 0u), in.h + (mode == 0 && vertical ? 2u * r : 0u), {} };
    for (uint32_t y = 0; y < out.h; ++y)
        for (uint32_t x = 0; x < out.w; ++x) {
            Pixel sum {};
            for (int i = 0; i <= 2 * r; ++i) {
                int qx = static_cast<int>(x), qy = static_cast<int>(y);
                // q aliases the coordinate of the blurred axis, so moving it moves qx or qy and
                // one loop body serves both directions.
                int& q = vertical ? qy : qx;
                // A grown output starts r pixels before the source, so taps x-2r to x are centred
                // on source pixel x-r. With r = 2, output 0 reads -4 to 0 and meets only source
                // pixel 0.
                q += (mode == 0 ? -2 * r : -r) + i;
                const int limit = static_cast<int>(vertical ? in.h : in.w);
                // Clamping q alone is enough, because in this mode the output has the input's size
                // and the other coordinate is already inside.
                if (mode == 2)
                    q = std::clamp(q, 0, limit - 1);
                else if (q < 0 || q >= limit || qx >= static_cast<int>(in.w) || qy >= static_cast<int>(in.h))
                    continue;
                const Pixel& s = in.p[static_cast<size_t>(qy) * in.w + qx];
                for (int c = 0; c < 4; ++c)
                    sum[c] += s[c];
            }
            // The divisor stays 2r+1 even where taps were skipped, so colour and alpha fade
            // together towards the edges instead of being averaged over the taps that hit.
            for (int c = 0; c < 4; ++c)
                sum[c] /= static_cast<float>(2 * r + 1);
            out.p.push_back(sum);
        }
    return out;
}

Cpu blurOnCpu(Cpu image, int r, float s, int mode)
{
    int hr = r, vr = r;
    // A positive s shortens the vertical range and a negative one the horizontal, cut down to a
    // whole number: s = 0.5 with r = 3 gives 1.5, so vr = 1.
    if (s > 0)
        vr = static_cast<int>((1 - s) * static_cast<float>(r));
    else if (s < 0)
        hr = static_cast<int>((1 + s) * static_cast<float>(r));
    // Each range is split into a rounded-up and a rounded-down half, so the two radii add up to
    // the whole range: 5 becomes 3 and 2, and a growing width goes from 9 to 9 + 2 * 5 = 19.
    image = boxPass(image, (vr + 1) / 2, mode, true);
    image = boxPass(image, (hr + 1) / 2, mode, false);
    image = boxPass(image, vr / 2, mode, true);
    return boxPass(image, hr / 2, mode, false);
}

class BokashiFilterGpuTest : public TestSupport::FilterGpuFixture {
protected:
    // A small image with a sharp opaque square on transparency, so edges matter.
    static Cpu source()
    {
        Cpu c { 9, 7, {} };
        for (uint32_t y = 0; y < c.h; ++y)
            for (uint32_t x = 0; x < c.w; ++x) {
                const bool inside = x >= 2 && x < 6 && y >= 2 && y < 5;
                // Green rises with the column, from about 0.11 to 0.28 inside the square, so a
                // sideways shift or a mirrored result shows.
                c.p.push_back(inside ? Pixel { 0.9f, 0.5f * x / 9, 0.2f, 1 } : Pixel { 0, 0, 0, 0 });
            }
        return c;
    }
};

TEST_F(BokashiFilterGpuTest, FilterMatchesTheBoxPassesOfItsItems)
{
    const Cpu in = source();
    struct Case {
        const char* name;
        double range, aspect;
        bool keepSize;
        // Sizes worked out by hand, so that a mistake in the CPU passes' growth cannot agree with
        // the same mistake in the filter.
        uint32_t width, height;
    };
    // In the half-aspect row, range 3 gives hr = 3 and vr = 1. The vertical radii are 1 and 0, the
    // horizontal ones 2 and 1, hence 9 + 6 = 15 by 7 + 2 = 9.
    const Case cases[] = {
        { "blur-grow-5", 5, 0, false, 19, 17 },
        { "blur-keep-5", 5, 0, true, 9, 7 },
        { "blur-horizontal-only", 3, 100, false, 15, 7 },
        { "blur-vertical-only", 3, -100, false, 9, 13 },
        { "blur-keep-larger-than-image", 20, 0, true, 9, 7 },
        { "blur-odd-range-half-aspect", 3, 50, false, 15, 9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::BokashiFilter filter;
        filter.range.setValue(c.range, 0);
        filter.aspect.setValue(c.aspect, 0);
        filter.keepSize.value = c.keepSize;
        // The filter takes aspect in percent and the CPU passes take -1 to 1. A kept size is
        // compared with clamped edges, not with transparent ones.
        const Cpu expected
            = blurOnCpu(in, static_cast<int>(c.range), static_cast<float>(c.aspect / 100), c.keepSize ? 2 : 0);
        ASSERT_EQ(expected.w, c.width);
        ASSERT_EQ(expected.h, c.height);
        expectFilter(c.name, filter, in, expected, tolerance);
    }
}

TEST_F(BokashiFilterGpuTest, RangeZeroReturnsTheSameImage)
{
    const Cpu in = source();
    Effect::BokashiFilter filter;
    filter.range.setValue(0, 0);
    EXPECT_TRUE(passesTheImage(filter, upload(in)));
}

TEST_F(BokashiFilterGpuTest, LightWeightingKeepsFlatColoursAndTransparency)
{
    struct Case {
        const char* name;
        Pixel colour;
        double light;
    };
    // A weighted mean of equal colours is that colour whatever the weights, so no CPU model of the
    // light weighting is needed here. The transparent row has to stay zero as well.
    const Case cases[] = {
        { "light-flat-colour", { 0.4f, 0.6f, 0.2f, 1 }, 10 },
        { "light-flat-colour-strongest", { 0.4f, 0.6f, 0.2f, 1 }, 60 },
        { "light-transparent", { 0, 0, 0, 0 }, 10 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::BokashiFilter filter;
        filter.range.setValue(3, 0);
        filter.lightStrength.setValue(c.light, 0);
        // Keeping the size also keeps transparency from outside out of the mean, which would
        // otherwise change the flat colour near the edges.
        filter.keepSize.value = 1;
        auto result = filter.filterVideo(context, image(std::vector<Pixel>(6 * 5, c.colour), 6, 5));
        ASSERT_EQ(result->width, 6u);
        ASSERT_EQ(result->height, 5u);
        EXPECT_TRUE(TestSupport::imageMatches(
            c.name, TestSupport::readImage(result->getTexture()), TestSupport::uniform(c.colour), 2e-2f));
    }
}

TEST_F(BokashiFilterGpuTest, BlurOnceGrowsByTheRangeOnEachSide)
{
    const Cpu in = source();
    for (int mode = 0; mode <= 2; ++mode) {
        SCOPED_TRACE(mode);
        Effect::BokashiFilter filter;
        auto result = filter.blurOnce(upload(in), 2, mode);
        // blurOnce runs one pass per axis at the full range, without the halves of blurOnCpu. Only
        // mode 0 grows, to 13 by 11 here; modes 1 and 2 stay at 9 by 7.
        Cpu expected = boxPass(boxPass(in, 2, mode, true), 2, mode, false);
        ASSERT_EQ(result->width, expected.w);
        ASSERT_EQ(result->height, expected.h);
        EXPECT_TRUE(
            TestSupport::imageMatches("blur-once-" + std::to_string(mode), read(*result), expected.p, tolerance));
    }
}

} // namespace
