// The line and sector clips on the GPU against keep factors computed on the CPU from
// their definitions: sharp and soft edges, bands, centred sectors and the limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "builtin/FilterGpuFixture.h"
#include "builtin/transition/AngleClipFilter.h"
#include "builtin/transition/LineClipFilter.h"

using TestSupport::Pixel;

namespace {

// A channel may be off by 0.004, just over one step of an 8-bit value (1 / 255 = 0.0039).
constexpr float tolerance = 4e-3f;
// Both sides are even, so an unmoved centre lies on a corner between pixels. A sharp level edge
// then gives exact factors: d = 0.5 gives smooth(1) = 1 and d = -0.5 gives smooth(0) = 0.
constexpr uint32_t w = 40, h = 30;
constexpr double radian = std::numbers::pi / 180;

double smooth(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A pattern of differing opaque and half transparent pixels, premultiplied.
std::vector<Pixel> clipSource()
{
    std::vector<Pixel> pixels;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const float a = (x + y) % 3 == 0 ? 0.5f : 1.0f;
            pixels.push_back({ (0.2f + 0.02f * x) * a, (0.1f + 0.03f * y) * a, 0.7f * a, a });
        }
    return pixels;
}

class ClipFiltersGpuTest : public TestSupport::FilterGpuFixture {
protected:
    // The filter run over the pattern, compared with the pattern scaled by keep(p) where p
    // is the pixel centre relative to the image centre moved by (cx, cy).
    ::testing::AssertionResult clipsAs(const std::string& name, Effect::EffectBase& filter, double cx, double cy,
        const std::function<double(double px, double py)>& keep)
    {
        const auto source = clipSource();
        auto result = filter.filterVideo(context, image(source, w, h));
        if (!result || result->width != w || result->height != h)
            return ::testing::AssertionFailure() << name << ": no image of the source's size";
        std::vector<Pixel> expected;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                // The offset runs from the moved centre to the pixel's centre, y growing
                // downwards: with cx = 3, the pixel at x = 0 has px = 0.5 - 23 = -22.5.
                const auto k = static_cast<float>(keep(x + 0.5 - (w / 2.0 + cx), y + 0.5 - (h / 2.0 + cy)));
                expected.push_back(scaled(source[y * w + x], k));
            }
        return TestSupport::imageMatches(name, read(*result), expected, tolerance);
    }
};

TEST_F(ClipFiltersGpuTest, LineClipKeepsTheSideOrTheBandOfItsLine)
{
    struct Case {
        const char* name;
        double angle, cx, cy, blur, width;
    };
    const Case cases[] = {
        { "line-up-sharp", 0, 0, 0, 0, 0 }, // ぼかし 0 still ramps over one pixel
        { "line-right-soft", 90, 3, 0, 8, 0 },
        { "line-slanted-moved", 30, -5, 4, 3, 0 },
        { "band-kept", 0, 0, 0, 2, 10 },
        { "band-removed", 45, 2, -2, 4, -12 },
        { "band-removed-sharp", 90, 0, 0, 0, -100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::LineClipFilter clip;
        clip.angle.setValue(c.angle, 0);
        clip.centreX.setValue(c.cx, 0);
        clip.centreY.setValue(c.cy, 0);
        clip.blur.setValue(c.blur, 0);
        clip.width.setValue(c.width, 0);
        const double length = c.blur + 1, range = c.width / 2;
        // The normal points up at angle 0 and right at 90 degrees; d is positive on the side a
        // clip without a width keeps.
        const double nx = std::sin(c.angle * radian), ny = -std::cos(c.angle * radian);
        EXPECT_TRUE(clipsAs(c.name, clip, c.cx, c.cy, [&](double px, double py) {
            const double d = px * nx + py * ny;
            if (c.width == 0)
                return smooth((d + length / 2) / length);
            // The ramp lies inside a kept band but outside a removed one. Width 10 with blur 2
            // gives 1 at |d| = 2 and 0 at |d| = 5; width -12 with blur 4 gives 0 at |d| = 6 and 1
            // at |d| = 11. Width -100 clears this whole image.
            return smooth((range - (range > 0 ? 1 : -1) * std::abs(d)) / length);
        }));
    }
}

TEST_F(ClipFiltersGpuTest, SectorClipRemovesTheSectorFromItsBaseAngle)
{
    struct Case {
        const char* name;
        double base, range, blur, cx, cy;
        bool centred;
    };
    const Case cases[] = {
        { "sector-quarter-sharp", 0, 90, 0, 0, 0, false },
        { "sector-quarter-soft", 30, 90, 6, 2, -3, false },
        { "sector-negative", 0, -90, 0, 0, 0, false },
        { "sector-centred", 0, 90, 2, 0, 0, true },
        { "sector-centred-negative", 20, -60, 2, 0, 0, true },
        { "sector-wide-soft", 45, 250, 5, -4, 2, false },
        { "sector-half", 90, 180, 0, 0, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::AngleClipFilter clip;
        clip.baseAngle.setValue(c.base, 0);
        clip.rangeAngle.setValue(c.range, 0);
        clip.blur.setValue(c.blur, 0);
        clip.centreX.setValue(c.cx, 0);
        clip.centreY.setValue(c.cy, 0);
        clip.centred.value = c.centred;
        double a = c.base, r = c.range;
        // This must come before the negative range is turned round, as it needs the sign. Base 20
        // with range -60 gives a = 200, then 230; the next step makes it 170 with r = 60, a sector
        // centred on 200.
        if (c.centred) {
            if (r < 0)
                a += 180;
            a -= r / 2;
        }
        if (r < 0) {
            a += r;
            r = -r;
        }
        const auto dir = [](double degrees, double px, double py) {
            return -std::sin(degrees * radian) * px + std::cos(degrees * radian) * py;
        };
        const double range = (c.blur + 1) / 2;
        // The reach of the fade behind the sector's tip, without which the two soft edges would go
        // on clearing pixels on the far side of the centre. For r = 90 and blur 0 it is (0 + 0.354
        // + 1) * 0.5 = 0.677 pixels.
        const double limit = (std::max(90 - std::abs(r - 180), 0.0) / 45 + std::sin(r / 2 * radian) * 0.5 + 1) * range;
        EXPECT_TRUE(clipsAs(c.name, clip, c.cx, c.cy, [&](double px, double py) {
            const double dS = dir(a, px, py), dE = dir(a + r + 180, px, py), dL = dir(a + r / 2 - 90, px, py);
            // Below 180 degrees the removed sector is where both edge distances are negative,
            // hence the max; base 0 with range 90 removes the upper left quarter. From 180 on, the
            // kept remainder is the wedge, where both are positive, hence the min.
            if (r < 180)
                return 1 - smooth((range - std::max(dS, dE)) / (2 * range)) * smooth((limit - dL) / limit);
            return smooth((range + std::min(dS, dE)) / (2 * range)) * smooth((limit + dL) / limit);
        }));
    }
}

TEST_F(ClipFiltersGpuTest, SectorLimitsKeepOrClearEverything)
{
    const auto source = clipSource();
    struct Case {
        double range;
        bool kept;
    };
    // A range past a full turn, in either direction, clears the image just as 360 does.
    for (const Case c : { Case { 0, true }, Case { 360, false }, Case { -400, false } }) {
        SCOPED_TRACE(c.range);
        Effect::AngleClipFilter clip;
        clip.rangeAngle.setValue(c.range, 0);
        const auto [result, inPlace] = filtered(clip, image(source, w, h));
        ASSERT_TRUE(inPlace) << "the clip works in place";
        const auto pixels = TestSupport::readPixels(result->getTexture());
        // Pixel (7, 5) is half transparent and pixel (30, 20) opaque, so both kinds of source
        // pixel are probed.
        EXPECT_NEAR(pixels[5 * w + 7].a, c.kept ? source[5 * w + 7].a : 0, tolerance);
        EXPECT_NEAR(pixels[20 * w + 30].r, c.kept ? source[20 * w + 30].r : 0, tolerance);
    }
}

} // namespace
