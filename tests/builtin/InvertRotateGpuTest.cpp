// The invert and quarter-turn filters on the GPU against pixels computed on the CPU
// from their definitions, with the item combinations and turn counts as rows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builtin/FilterGpuFixture.h"
#include "builtin/basic/BasicInvert.h"
#include "builtin/basic/BasicRotate.h"

using TestSupport::Pixel;

namespace {

// Runs the invert and quarter-turn filters on small pictures and compares the result with pixels
// worked out on the CPU. For each output pixel the tests find the source pixel that should land
// there, and for the invert filter they then apply the luma and hue step and the alpha step.
// Colours are premultiplied throughout, so both steps divide by alpha first and multiply by it
// again at the end. Settings that change nothing are checked by the identity of the returned
// image.
constexpr float tolerance = 4e-3f;

// The pattern here hides the one of the base fixture, so the tests below get this picture.
class InvertRotateGpuTest : public TestSupport::FilterGpuFixture {
protected:
    // A w × h image whose pixels differ from each other, with one fully transparent and
    // one half transparent pixel.
    static std::vector<Pixel> pattern(uint32_t w, uint32_t h)
    {
        std::vector<Pixel> pixels;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const float a = (x == 0 && y == 0) ? 0.0f : (x == 1 && y == 0) ? 0.5f : 1.0f;
                // Red grows with x and green with y, so a wrong flip or turn shows up. Pixel (1,
                // 0) has alpha 0.5 and is stored as 0.125, 0.1, 0.3, 0.5.
                pixels.push_back({ (0.1f + 0.15f * x) * a, (0.2f + 0.1f * y) * a, 0.6f * a, a });
            }
        return pixels;
    }
};

// The luma and hue pass of the definition on one premultiplied pixel.
Pixel lumaHue(const Pixel& s, bool luma, bool hue)
{
    // Nearly transparent pixels are returned as they are, as dividing by their alpha would fail or
    // blow up rounding errors.
    if (s.a < 0.001f)
        return s;
    const float r = s.r / s.a, g = s.g / s.a, b = s.b / s.a;
    // The luma weights add up to 1 and those of each chroma row to 0, so a grey has no chroma:
    // inverting the luma turns grey 0.2 into 0.8.
    float y = 0.299f * r + 0.587f * g + 0.114f * b;
    float cb = -0.169f * r - 0.331f * g + 0.5f * b;
    float cr = 0.5f * r - 0.419f * g - 0.081f * b;
    if (luma)
        y = 1 - y;
    if (hue) {
        cb = -cb;
        cr = -cr;
    }
    // Nothing is clamped. Pattern pixel (0, 1), with colour 0.1, 0.3, 0.6, gets a blue of about
    // 1.05 when its luma is inverted.
    return { (y + 1.402f * cr) * s.a, (y - 0.344f * cb - 0.714f * cr) * s.a, (y + 1.772f * cb) * s.a, s.a };
}

Pixel alphaInverted(const Pixel& s)
{
    // No colour can be recovered from an empty pixel, so the definition gives opaque white.
    if (s.a < 0.001f)
        return { 1, 1, 1, 1 };
    // Alpha 0.25 becomes 0.75, and a stored red of 0.1 becomes 0.1 / 0.25 × 0.75 = 0.3. Alpha 0.5
    // leaves the pixel unchanged.
    const float a = 1 - s.a;
    return { s.r / s.a * a, s.g / s.a * a, s.b / s.a * a, a };
}

TEST_F(InvertRotateGpuTest, InvertItemsGiveTheirPassesInOrder)
{
    constexpr uint32_t w = 4, h = 3;
    const auto source = pattern(w, h);
    struct Case {
        const char* name;
        bool vertical, horizontal, luma, hue, alpha;
    };
    const Case cases[] = {
        { "invert-vertical", true, false, false, false, false },
        { "invert-horizontal", false, true, false, false, false },
        { "invert-half-turn", true, true, false, false, false },
        { "invert-luma", false, false, true, false, false },
        { "invert-hue", false, false, false, true, false },
        { "invert-luma-hue", false, false, true, true, false },
        { "invert-alpha", false, false, false, false, true },
        { "invert-all", true, true, true, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::BasicInvert invert;
        invert.flipVertical.value = c.vertical;
        invert.flipHorizontal.value = c.horizontal;
        invert.invertLuma.value = c.luma;
        invert.invertHue.value = c.hue;
        invert.invertAlpha.value = c.alpha;
        auto result = invert.filterVideo(context, image(source, w, h));
        ASSERT_EQ(result->width, w);
        ASSERT_EQ(result->height, h);
        std::vector<Pixel> expected;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                // The loop runs over output pixels, so the flip is applied to the source position:
                // with w = 4, output x = 0 reads source x = 3.
                Pixel p = source[(c.vertical ? h - 1 - y : y) * w + (c.horizontal ? w - 1 - x : x)];
                if (c.luma || c.hue)
                    p = lumaHue(p, c.luma, c.hue);
                // Alpha has to come after luma. The empty pixel passes the luma step untouched and
                // then turns white; in the other order that white would be turned black.
                if (c.alpha)
                    p = alphaInverted(p);
                expected.push_back(p);
            }
        EXPECT_TRUE(TestSupport::imageMatches(c.name, read(*result), expected, tolerance));
    }
}

TEST_F(InvertRotateGpuTest, InvertWithEveryItemOffReturnsTheSameImage)
{
    Effect::BasicInvert invert;
    // Compares the buffer itself, so a new image with equal pixels would not pass.
    EXPECT_TRUE(passesTheImage(invert, image(pattern(2, 2), 2, 2)));
}

TEST_F(InvertRotateGpuTest, OpaquePixelBecomesFullyTransparentAndEmptyOneOpaqueWhite)
{
    Effect::BasicInvert invert;
    invert.invertAlpha.value = 1;
    const std::vector<Pixel> source { { 0.3f, 0.5f, 0.7f, 1 }, { 0, 0, 0, 0 } };
    auto result = invert.filterVideo(context, image(source, 2, 1));
    EXPECT_TRUE(TestSupport::imageMatches(
        "invert-alpha-edges", read(*result), std::vector<Pixel> { { 0, 0, 0, 0 }, { 1, 1, 1, 1 } }, tolerance));
}

TEST_F(InvertRotateGpuTest, QuarterTurnsFollowTheRoundedCount)
{
    constexpr uint32_t w = 4, h = 3;
    const auto source = pattern(w, h);
    // turns: the rounded count modulo 4 as clockwise quarter turns (0 = unchanged).
    struct Case {
        double value;
        int turns;
    };
    // Halves round away from zero: 0.5 counts as 1 and -0.5 as -1. A negative count wraps by 4, so
    // -1 is three clockwise turns and -3 is one.
    const Case cases[] = { { 0, 0 }, { 0.5, 1 }, { 1, 1 }, { -3, 1 }, { 2, 2 }, { -2, 2 }, { 3, 3 }, { -1, 3 },
        { -0.5, 3 }, { 4, 0 }, { -4, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Effect::BasicRotate rotate;
        rotate.quarterTurns.setValue(c.value, 0);
        const auto [result, same] = filtered(rotate, image(source, w, h));
        // A whole number of full turns must hand back the given image, so there are no new pixels
        // to compare.
        if (c.turns == 0) {
            EXPECT_TRUE(same);
            continue;
        }
        const bool swapped = c.turns != 2;
        const uint32_t rw = swapped ? h : w, rh = swapped ? w : h;
        ASSERT_EQ(result->width, rw);
        ASSERT_EQ(result->height, rh);
        std::vector<Pixel> expected;
        for (uint32_t y = 0; y < rh; ++y)
            for (uint32_t x = 0; x < rw; ++x) {
                // Clockwise on the screen (y down): output (x, y) = source (y, H - 1 - x).
                const uint32_t sx = c.turns == 1 ? y : c.turns == 2 ? w - 1 - x : w - 1 - y;
                // For the 4 × 3 source, output (0, 0) reads (0, 2) after one turn, the bottom left
                // corner, (3, 2) after two and (3, 0) after three.
                const uint32_t sy = c.turns == 1 ? h - 1 - x : c.turns == 2 ? h - 1 - y : x;
                expected.push_back(source[sy * w + sx]);
            }
        EXPECT_TRUE(TestSupport::imageMatches("rotate-" + std::to_string(c.turns), read(*result), expected, tolerance));
    }
}

TEST_F(InvertRotateGpuTest, QuarterTurnSwapsTheSidesOfAWideImage)
{
    for (const double k : { 1.0, -1.0, 3.0, -3.0 }) {
        SCOPED_TRACE(k);
        Effect::BasicRotate rotate;
        rotate.quarterTurns.setValue(k, 0);
        // Only the size matters here, so the buffer is made without giving it any pixels.
        auto result = rotate.filterVideo(context, std::make_unique<Media::ResourceBuffer>(640, 360));
        EXPECT_EQ(result->width, 360u);
        EXPECT_EQ(result->height, 640u);
    }
}

} // namespace
