// The three forms of a box pass (the pixel shaders' loops over every tap, the running
// sum of one thread per line, and the running sums cut into runs) give the same pixels
// in every edge mode and on both axes, on ranges shorter than a run, as long as one
// and longer than the image; and blur and blurOnce take the running sums on every
// range, or two passes at a time in one dispatch where their ranges allow.
#include "builtin/blur/BokashiFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "builtin/FilterGpuFixture.h"
#include "media/GpuMediaTest.h"

using TestSupport::Pixel;
using Form = Effect::BokashiFilter::PassForm;

namespace {

// Two 16-bit float roundings apart at most: the forms add the same taps in another order.
constexpr float tolerance = 2e-3f;

class BoxBlurFormsGpuTest : public TestSupport::FilterGpuFixture {
protected:
    // Longer than two runs on both axes, with detail everywhere and a transparent band,
    // so every run boundary and both edges show a wrong sum.
    static std::unique_ptr<Media::ResourceBuffer> source(uint32_t w = 150, uint32_t h = 140)
    {
        std::vector<Pixel> pixels;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const float a = (x / 7 + y / 5) % 3 == 0 ? 0.0f : 1.0f;
                const float r = 0.5f + 0.5f * std::sin(0.37f * static_cast<float>(x));
                const float g = static_cast<float>((x * 13 + y * 7) % 17) / 16;
                const float b = static_cast<float>(y) / static_cast<float>(h);
                pixels.push_back({ r * a, g * a, b * a, a });
            }
        return image(pixels, w, h);
    }

    // Values around and below the smallest normal 16-bit float, some negative, where
    // rounding the pair's vertical results as the image between two passes does shows.
    static std::unique_ptr<Media::ResourceBuffer> faint(uint32_t w = 150, uint32_t h = 140)
    {
        std::vector<Pixel> pixels;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                pixels.push_back(
                    { 1e-7f * static_cast<float>((x * 7 + y * 3) % 50), 2e-5f * static_cast<float>((x + y) % 9),
                        -6e-5f * static_cast<float>(1 + x % 3 + y % 2), x % 2 == 0 ? 1.0f : 0.3f });
        return image(pixels, w, h);
    }
};

TEST_F(BoxBlurFormsGpuTest, EveryFormGivesThePixelShadersPixels)
{
    const int ranges[] = { 1, 5, 32, 90, 200 };
    const char* modeNames[] = { "grow", "transparent", "clamp" };
    Effect::BokashiFilter filter;
    for (int mode = 0; mode <= 2; ++mode)
        for (const bool vertical : { true, false })
            for (const int r : ranges) {
                const std::string name = std::string("box-") + modeNames[mode]
                    + (vertical ? "-vertical-" : "-horizontal-") + std::to_string(r);
                SCOPED_TRACE(name);
                const auto byPixels = filter.pass(source(), r, mode, vertical, Form::pixel);
                const TestSupport::Image expected = read(*byPixels);
                for (const Form form : { Form::wholeLines, Form::tiledLines }) {
                    const auto result = filter.pass(source(), r, mode, vertical, form);
                    ASSERT_EQ(result->width, expected.width);
                    ASSERT_EQ(result->height, expected.height);
                    EXPECT_TRUE(TestSupport::imageMatches(name + (form == Form::wholeLines ? "-whole-lines" : "-tiled"),
                        read(*result), expected.pixels, tolerance));
                }
            }
}

// The pair's one dispatch gives exactly the tiled vertical pass followed by the tiled
// horizontal one (so the pixel shaders' pixels within the table's tolerance),
// in every edge mode, on tiles cut short at the right and bottom edges, with the
// horizontal range below each variant's longest and on values too small for a normal
// 16-bit float; ranges it does not take give the two passes.
TEST_F(BoxBlurFormsGpuTest, ThePairGivesTheTwoPassesPixels)
{
    struct Case {
        int rV, rH;
        bool oneDispatch;
    };
    const Case cases[] = { { 1, 1, true }, { 2, 2, true }, { 3, 3, true }, { 5, 4, true }, { 8, 8, true },
        { 32, 5, true }, { 90, 2, false }, { 4, 9, false }, { 0, 3, false }, { 3, 0, false } };
    const char* modeNames[] = { "grow", "transparent", "clamp" };
    Effect::BokashiFilter filter;
    for (int mode = 0; mode <= 2; ++mode)
        for (const Case& c : cases) {
            const std::string name
                = std::string("pair-") + modeNames[mode] + "-" + std::to_string(c.rV) + "-" + std::to_string(c.rH);
            SCOPED_TRACE(name);
            const uint64_t before = TestSupport::computeDispatches();
            const auto pair = filter.passPair(source(), c.rV, c.rH, mode);
            const uint64_t dispatches = TestSupport::computeDispatches() - before;
            const TestSupport::Image result = read(*pair);
            const auto byPixels
                = filter.pass(filter.pass(source(), c.rV, mode, true, Form::pixel), c.rH, mode, false, Form::pixel);
            ASSERT_EQ(result.width, byPixels->width);
            ASSERT_EQ(result.height, byPixels->height);
            EXPECT_TRUE(TestSupport::imageMatches(name, result, read(*byPixels).pixels, tolerance));
            if (c.oneDispatch) {
                EXPECT_EQ(dispatches, 1u);
                const auto twoPasses = filter.pass(
                    filter.pass(source(), c.rV, mode, true, Form::tiledLines), c.rH, mode, false, Form::tiledLines);
                EXPECT_TRUE(TestSupport::imageMatches(name + "-exact", result, read(*twoPasses).pixels, 0));
                const auto faintTwoPasses = filter.pass(
                    filter.pass(faint(), c.rV, mode, true, Form::tiledLines), c.rH, mode, false, Form::tiledLines);
                EXPECT_TRUE(TestSupport::imageMatches(name + "-faint",
                    read(*filter.passPair(faint(), c.rV, c.rH, mode)), read(*faintTwoPasses).pixels, 0));
            }
        }
}

// Pictures smaller than one thread's tile of the pair (32 columns by 64 rows) or of a
// run, a line or a column of pixels, and sizes one past a tile: every edge of the tiles
// cut short gives the pixel shaders' pixels, and the pair exactly the two tiled passes'.
TEST_F(BoxBlurFormsGpuTest, EverySizeGivesThePixelShadersPixels)
{
    const struct {
        uint32_t w, h;
    } sizes[] = { { 1, 1 }, { 1, 70 }, { 70, 1 }, { 5, 3 }, { 33, 65 }, { 257, 129 } };
    const int ranges[] = { 1, 5 };
    const char* modeNames[] = { "grow", "transparent", "clamp" };
    Effect::BokashiFilter filter;
    for (const auto& size : sizes)
        for (int mode = 0; mode <= 2; ++mode)
            for (const int r : ranges) {
                const std::string name = std::string("size-") + std::to_string(size.w) + "x" + std::to_string(size.h)
                    + "-" + modeNames[mode] + "-" + std::to_string(r);
                SCOPED_TRACE(name);
                const auto byPixels = filter.pass(
                    filter.pass(source(size.w, size.h), r, mode, true, Form::pixel), r + 1, mode, false, Form::pixel);
                const TestSupport::Image expected = read(*byPixels);
                const auto tiled = filter.pass(filter.pass(source(size.w, size.h), r, mode, true, Form::tiledLines),
                    r + 1, mode, false, Form::tiledLines);
                const auto pair = filter.passPair(source(size.w, size.h), r, r + 1, mode);
                ASSERT_EQ(pair->width, expected.width);
                ASSERT_EQ(pair->height, expected.height);
                EXPECT_TRUE(TestSupport::imageMatches(name + "-tiled", read(*tiled), expected.pixels, tolerance));
                EXPECT_TRUE(TestSupport::imageMatches(name + "-pair", read(*pair), read(*tiled).pixels, 0));
            }
}

TEST_F(BoxBlurFormsGpuTest, BlurTakesTheRunningSumsOnEveryRange)
{
    struct Case {
        const char* name;
        int range;
        float aspect;
        bool once;
        bool compute;
    };
    const Case cases[] = {
        { "blur-150", 150, 0, false, true }, // vertical + horizontal = 300
        { "blur-8", 8, 0, false, true }, // 16: passes of radius 4
        { "blur-7", 7, 0, false, true }, // 14, but pairs of passes of radius 4 and 3
        { "blur-1", 1, 0, false, true }, // a pair of passes of radius 1, then none
        { "blur-15-horizontal-only", 15, 1, false, true }, // 15 + 0: no pair with nothing, two passes
        { "blur-16-horizontal-only", 16, 1, false, true }, // 16 + 0
        { "blur-17-shortened", 17, -0.5f, false, true }, // 17 down, 8 across: pairs of 9 and 4, 8 and 4
        { "blur-0", 0, 0, false, false }, // the image itself
        { "once-1", 1, 0, true, true },
        { "once-3", 3, 0, true, true },
        { "once-4", 4, 0, true, true },
    };
    Effect::BokashiFilter filter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t before = TestSupport::computeDispatches();
        const auto image = c.once ? filter.blurOnce(source(40, 30), c.range, Effect::BokashiFilter::edgeClamp)
                                  : filter.blur(source(40, 30), c.range, c.aspect, Effect::BokashiFilter::edgeClamp);
        EXPECT_EQ(TestSupport::computeDispatches() > before, c.compute);

        // The same passes through the pixel shaders.
        int h = c.range, v = c.range;
        if (c.aspect > 0)
            v = static_cast<int>((1 - c.aspect) * static_cast<float>(c.range));
        else if (c.aspect < 0)
            h = static_cast<int>((1 + c.aspect) * static_cast<float>(c.range));
        auto expected = source(40, 30);
        const int mode = Effect::BokashiFilter::edgeClamp;
        if (c.once) {
            expected = filter.pass(std::move(expected), v, mode, true, Form::pixel);
            expected = filter.pass(std::move(expected), h, mode, false, Form::pixel);
        } else {
            expected = filter.pass(std::move(expected), (v + 1) / 2, mode, true, Form::pixel);
            expected = filter.pass(std::move(expected), (h + 1) / 2, mode, false, Form::pixel);
            expected = filter.pass(std::move(expected), v / 2, mode, true, Form::pixel);
            expected = filter.pass(std::move(expected), h / 2, mode, false, Form::pixel);
        }
        EXPECT_TRUE(TestSupport::imageMatches(c.name, read(*image), read(*expected).pixels, tolerance));
    }
}

TEST_F(BoxBlurFormsGpuTest, AnUnknownEdgeModeGrows)
{
    Effect::BokashiFilter filter;
    for (const Form form : { Form::pixel, Form::wholeLines, Form::tiledLines }) {
        const auto grown = filter.pass(source(20, 10), 3, 0, false, form);
        const auto unknown = filter.pass(source(20, 10), 3, 7, false, form);
        ASSERT_EQ(unknown->width, 26u);
        EXPECT_TRUE(TestSupport::imageMatches("unknown-edge-mode", read(*unknown), read(*grown).pixels, 0));
    }
}

} // namespace
