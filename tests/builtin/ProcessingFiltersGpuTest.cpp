// The clipping, deinterlacing, resize, mosaic, sharpen and noise-reduction filters on
// the GPU against pixels computed on the CPU from their definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "builtin/FilterGpuFixture.h"
#include "builtin/deformation/DeinterlaceFilter.h"
#include "builtin/deformation/MosaicFilter.h"
#include "builtin/deformation/NoiseReductionFilter.h"
#include "builtin/deformation/ResizeFilter.h"
#include "builtin/deformation/ShapeFilter.h"
#include "builtin/transition/ClipFilter.h"
#include "support/LogCapture.h"

using TestSupport::Pixel;

namespace {

// Runs the image filters on small generated pictures and compares the result read back with pixels
// recomputed on the CPU. The tests share one path: the fixture's pattern makes the source, image
// wraps it for filterVideo, and read returns the pixels for imageMatches. The expected values are
// built from clamped source reads weighted with mix, so edge pixels repeat outside the picture.
// Numbers and options are set before filterVideo is called, and the clip tests also set or check
// fields of the shared context. Some tests check instead that a filter hands back its input or
// gives no image.
constexpr float tolerance = 4e-3f;

class ProcessingFiltersGpuTest : public TestSupport::FilterGpuFixture { };

// The weights need not add up to 1: with ka = 1 this adds a weighted pixel to a running sum, which
// is how the averages below are built. Alpha is weighted like the colours.
Pixel mix(const Pixel& a, float ka, const Pixel& b, float kb)
{
    return { a.r * ka + b.r * kb, a.g * ka + b.g * kb, a.b * ka + b.b * kb, a.a * ka + b.a * kb };
}

TEST_F(ProcessingFiltersGpuTest, DeinterlaceRebuildsTheOtherFieldFromItsNeighbours)
{
    // Heights that end part-way through a run of rows and ones that span several; the
    // widest spans two groups of columns.
    for (const auto& [w, h] : { std::pair<uint32_t, uint32_t> { 3, 5 }, { 11, 13 }, { 9, 8 }, { 70, 19 } })
        for (const int type : { 0, 1, 2 }) {
            SCOPED_TRACE(testing::Message() << "type " << type << " on " << w << " × " << h);
            const auto source = pattern(w, h);
            Effect::DeinterlaceFilter filter;
            filter.method.value = type;
            auto result = filter.filterVideo(context, image(source, w, h));
            std::vector<Pixel> expected;
            // Rows outside and columns inside, so the pushed pixels lie in the y * w + x order of
            // the source.
            for (int y = 0; y < static_cast<int>(h); ++y)
                for (int x = 0; x < static_cast<int>(w); ++x) {
                    const Pixel c = clamped(source, w, h, x, y);
                    // Above the first row and below the last one the edge row stands in: for type
                    // 1, row 0 becomes the mean of rows 0 and 1.
                    const Pixel neighbours
                        = mix(clamped(source, w, h, x, y - 1), 0.5f, clamped(source, w, h, x, y + 1), 0.5f);
                    // Type 2 treats all rows alike: half the row itself and a quarter each of the
                    // rows above and below.
                    if (type == 2)
                        expected.push_back(mix(c, 0.5f, neighbours, 0.5f));
                    else
                        expected.push_back((y & 1) != type ? neighbours : c);
                }
            EXPECT_TRUE(
                TestSupport::imageMatches("deinterlace-" + std::to_string(type), read(*result), expected, tolerance));
        }
}

TEST_F(ProcessingFiltersGpuTest, DeinterlaceOfOneRowKeepsThatRow)
{
    const auto source = pattern(4, 1);
    // Both neighbours of a single row are that row, so rebuilding or blending it gives the same
    // pixels for all three types.
    for (const int type : { 0, 1, 2 }) {
        Effect::DeinterlaceFilter filter;
        filter.method.value = type;
        EXPECT_TRUE(TestSupport::imageMatches(
            "deinterlace-row", read(*filter.filterVideo(context, image(source, 4, 1))), source, tolerance));
    }
}

TEST_F(ProcessingFiltersGpuTest, ClipCutsTheMarginsAndKeepsThePixelsInPlace)
{
    constexpr uint32_t w = 6, h = 5;
    const auto source = pattern(w, h);
    struct Case {
        double top, bottom, left, right;
        bool moveCentre;
        float cx, cy; // the drawing centre afterwards
    };
    // The centre expected is half of right minus left and half of bottom minus top, taken after
    // rounding: a right margin of 3 gives cx 1.5, and a top margin of 1.5, rounded to 2, gives cy
    // -1.
    const Case cases[] = {
        { 0, 0, 2, 0, false, -1, 0 },
        { 1, 2, 0, 3, false, 1.5f, 0.5f },
        { 1.5, 0, 0.4, 0, false, 0, -1 }, // rounded: top 2, left 0
        { 1, 1, 1, 1, true, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.bottom << " " << c.left << " " << c.right);
        Effect::ClipFilter clip;
        clip.top.setValue(c.top, 0);
        clip.bottom.setValue(c.bottom, 0);
        clip.left.setValue(c.left, 0);
        clip.right.setValue(c.right, 0);
        clip.moveCentre.value = c.moveCentre;
        // The filter leaves its centre shift in the record, so a fresh one keeps the previous case
        // out of the cx and cy checked below.
        context.drawRecord = {};
        auto result = clip.filterVideo(context, image(source, w, h));
        // Only top and left have fractions in the table, so they are rounded here while right and
        // bottom are simply cast. The second case leaves 6 - 0 - 3 = 3 columns and 5 - 1 - 2 = 2
        // rows.
        const int t = static_cast<int>(std::round(c.top)), l = static_cast<int>(std::round(c.left));
        const uint32_t rw = w - l - static_cast<uint32_t>(c.right), rh = h - t - static_cast<uint32_t>(c.bottom);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->width, rw);
        ASSERT_EQ(result->height, rh);
        EXPECT_TRUE(TestSupport::imageMatches(
            "clip", read(*result), [&](uint32_t x, uint32_t y) { return source[(y + t) * w + x + l]; }, tolerance));
        EXPECT_FLOAT_EQ(context.drawRecord.cx, c.cx);
        EXPECT_FLOAT_EQ(context.drawRecord.cy, c.cy);
    }
}

TEST_F(ProcessingFiltersGpuTest, ClipOfNothingReturnsTheImageAndOfEverythingNoImage)
{
    Effect::ClipFilter clip;
    EXPECT_TRUE(passesTheImage(clip, image(pattern(4, 3), 4, 3)));
    // The margin equals the whole width of 4, so no column is left and the result is null rather
    // than an empty image.
    clip.right.setValue(4, 0);
    EXPECT_EQ(clip.filterVideo(context, image(pattern(4, 3), 4, 3)), nullptr);
    // Set back to 0 so that the bottom margin alone has to remove everything.
    clip.right.setValue(0, 0);
    clip.bottom.setValue(3, 0);
    EXPECT_EQ(clip.filterVideo(context, image(pattern(4, 3), 4, 3)), nullptr);
}

TEST_F(ProcessingFiltersGpuTest, ClipInsideAFramePassClearsTheStripsAndKeepsTheSize)
{
    constexpr uint32_t w = 5, h = 4;
    const auto source = pattern(w, h);
    Effect::ClipFilter clip;
    clip.top.setValue(1, 0);
    clip.right.setValue(2, 0);
    context.keepSize = 1;
    auto result = clip.filterVideo(context, image(source, w, h));
    ASSERT_EQ(result->width, w);
    // With keepSize set, row 0 and columns 3 and 4 are cleared while the other pixels keep their
    // coordinates; no offset is added to the source index as in the cropping test.
    EXPECT_TRUE(TestSupport::imageMatches(
        "clip-keep", read(*result),
        [&](uint32_t x, uint32_t y) { return (y < 1 || x >= w - 2) ? Pixel {} : source[y * w + x]; }, tolerance));
}

TEST_F(ProcessingFiltersGpuTest, ResizeSizesFollowTheScalesWithinTheLimit)
{
    struct Case {
        uint32_t width, height;
        double sx, sy;
        uint32_t limit, newWidth, newHeight;
        bool bounded;
    };
    // A side that comes out as no pixel, or a negative scale, makes both sides 0. Past the limit
    // both sides shrink by one factor: 100 × 50 at 200 and 100 would be 20000 × 5000, and 16384 /
    // 20000 turns 5000 into 4096. In the last case the height comes to 0.5 and is still expected
    // as 1.
    const Case cases[] = {
        { 100, 50, 0.5, 2, 16384, 50, 100, false },
        { 100, 50, 0.333, 0.333, 16384, 33, 17, false },
        { 100, 50, 0, 1, 16384, 0, 0, false },
        { 100, 50, 1, 0.009, 16384, 0, 0, false }, // 0.45 rows rounds to none
        { 100, 50, -1, 1, 16384, 0, 0, false },
        { 100, 50, 200, 100, 16384, 16384, 4096, true },
        { 1920, 1080, 100, 100, 16384, 16384, 9216, true },
        { 10, 10, 2000, 1, 1000, 1000, 1, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << " × " << c.sy);
        const auto size = Effect::ResizeFilter::targetSize(c.width, c.height, c.sx, c.sy, c.limit);
        EXPECT_EQ(size.width, c.newWidth);
        EXPECT_EQ(size.height, c.newHeight);
        EXPECT_EQ(size.bounded, c.bounded);
    }
}

// The source texels along one axis that the filtered resize mixes into pixel i at the
// ratio k (source over target) and their weights: halving takes the mean of the two
// texels covered; at 1:1 beside a reduction on the other axis the two samples a quarter
// texel either side of the centre give (1, 6, 1) / 8; enlarging is bilinear between the
// texel centres.
std::vector<std::pair<int, float>> filteredTaps(double k, int i)
{
    // The ratios are compared exactly, which holds because the sizes used divide evenly, such as
    // 138 / 69. Another reduction, say 3, would fall through to the two bilinear weights at the
    // end, which do not describe a mean over three texels.
    if (k == 2)
        return { { 2 * i, 0.5f }, { 2 * i + 1, 0.5f } };
    if (k == 1)
        return { { i - 1, 0.125f }, { i, 0.75f }, { i + 1, 0.125f } };
    // When doubling, pixel 0 gives s = -0.25, so i0 is -1 and f is 0.75: a quarter of texel -1 and
    // three quarters of texel 0. A plain cast instead of floor would give i0 = 0 and a negative
    // weight. Texel -1 is then clamped by the caller.
    const double s = (i + 0.5) * k - 0.5;
    const int i0 = static_cast<int>(std::floor(s));
    const auto f = static_cast<float>(s - i0);
    return { { i0, 1 - f }, { i0 + 1, f } };
}

TEST_F(ProcessingFiltersGpuTest, ResizeDrawsTheNearestPixelOrTheFootprintMean)
{
    struct Case {
        const char* name;
        double x, y;
        bool nearest;
        uint32_t w = 8, h = 6;
    };
    const Case cases[] = {
        { "nearest-up", 200, 300, true },
        { "nearest-down", 50, 50, true },
        { "linear-half", 50, 50, false },
        // Halving is cut into runs of 8 rows of 64 columns: this one ends part way
        // through a run and holds several runs below one another.
        { "linear-half-runs", 50, 50, false, 138, 74 },
        { "linear-double", 200, 200, false },
        { "linear-half-across", 50, 100, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t w = c.w, h = c.h;
        const auto source = pattern(w, h);
        Effect::ResizeFilter resize;
        resize.x.setValue(c.x, 0);
        resize.y.setValue(c.y, 0);
        resize.noInterpolation.value = c.nearest;
        auto result = resize.filterVideo(context, image(source, w, h));
        const auto rw = static_cast<uint32_t>(std::lround(w * c.x / 100));
        const auto rh = static_cast<uint32_t>(std::lround(h * c.y / 100));
        ASSERT_EQ(result->width, rw);
        ASSERT_EQ(result->height, rh);
        // Taken from the rounded sizes rather than from the percentages, so the ratio fits the
        // image that was really made.
        const double kx = static_cast<double>(w) / rw, ky = static_cast<double>(h) / rh;
        TestSupport::Expected expected;
        if (c.nearest)
            expected = [&](uint32_t x, uint32_t y) {
                // The target pixel's centre is mapped back and cut to a whole texel: at half size
                // pixel 0 lands on 1.0 and takes texel 1, at double size pixel 1 lands on 0.75 and
                // takes texel 0.
                return clamped(source, w, h, static_cast<int>((x + 0.5) * kx), static_cast<int>((y + 0.5) * ky));
            };
        else
            expected = [&](uint32_t x, uint32_t y) {
                // The weight of a texel is the product of its weights on the two axes. Halving
                // across alone mixes 2 × 3 texels, and the weights still add up to 1.
                Pixel sum {};
                for (const auto& [i, wx] : filteredTaps(kx, static_cast<int>(x)))
                    for (const auto& [j, wy] : filteredTaps(ky, static_cast<int>(y)))
                        sum = mix(sum, 1, clamped(source, w, h, i, j), wx * wy);
                return sum;
            };
        EXPECT_TRUE(TestSupport::imageMatches(c.name, read(*result), expected, 8e-3f));
    }
}

TEST_F(ProcessingFiltersGpuTest, ResizeToNothingOrBeyondTheLimitWarnsAndStaysBounded)
{
    TestSupport::LogCapture log;
    Effect::ResizeFilter resize;
    resize.x.setValue(0, 0);
    EXPECT_EQ(resize.filterVideo(context, image(pattern(4, 4), 4, 4)), nullptr);
    EXPECT_TRUE(log.contains("WARN", "leaves no pixel"));

    // The percentages multiply: 100 × 100 makes 4 columns 40000 wide, and 1 × 100 makes 4 rows 400
    // high.
    resize.x.setValue(10000, 0);
    resize.y.setValue(100, 0);
    resize.scale.setValue(10000, 0);
    auto result = resize.filterVideo(context, image(pattern(4, 4), 4, 4));
    ASSERT_TRUE(result);
    // The width stops at the limit and the height shrinks by the same factor; the integer division
    // in the expected height drops any fraction.
    EXPECT_EQ(result->width, Media::ResourceBuffer::maxSize);
    EXPECT_EQ(result->height, 4u * 100 * Media::ResourceBuffer::maxSize / 40000);
    EXPECT_TRUE(log.contains("WARN", "exceeds the largest image"));
}

TEST_F(ProcessingFiltersGpuTest, ResizeKeepsTheImageAtScaleOneAndTakesPixelSizes)
{
    Effect::ResizeFilter resize;
    EXPECT_TRUE(passesTheImage(resize, image(pattern(4, 4), 4, 4)));
    // From here x and y are pixels. Read as percentages, 64 and 36 would give about 123 × 39 from
    // this source, so the sizes tell the two meanings apart.
    resize.pixelSize.value = 1;
    resize.x.setValue(64, 0);
    resize.y.setValue(36, 0);
    auto result = resize.filterVideo(context, image(pattern(192, 108), 192, 108));
    EXPECT_EQ(result->width, 64u);
    EXPECT_EQ(result->height, 36u);
}

TEST_F(ProcessingFiltersGpuTest, MosaicFillsCentredBlocksWithTheirMean)
{
    struct Case {
        uint32_t w, h;
        int size;
        bool tiled;
    };
    // Working-format images take a block a thread, 16 blocks a group: the last two hold
    // more than one group across and partial blocks at the edges.
    const Case cases[] = { { 10, 7, 3, false }, { 10, 7, 3, true }, { 13, 9, 4, false }, { 5, 5, 2, true },
        { 37, 19, 2, true }, { 90, 37, 5, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "×" << c.h << " size " << c.size << (c.tiled ? " tiled" : ""));
        const auto source = pattern(c.w, c.h);
        Effect::MosaicFilter mosaic;
        mosaic.size.setValue(c.size, 0);
        mosaic.tiled.value = c.tiled;
        auto result = mosaic.filterVideo(context, image(source, c.w, c.h));
        const int a = c.size;
        // Shifts the block grid so that the partial blocks at both edges match. For width 10 and
        // size 3, 10 % 6 / 2 = 2, and the blocks cover 2, 3, 3 and 2 columns. The offset is always
        // below a.
        const int ox = static_cast<int>(c.w) % (2 * a) / 2, oy = static_cast<int>(c.h) % (2 * a) / 2;
        EXPECT_TRUE(TestSupport::imageMatches(
            "mosaic", read(*result),
            [&](uint32_t x, uint32_t y) {
                // Adding a before the division keeps the numerator positive, so columns left of
                // the offset fall into block 0 instead of being rounded towards block 1.
                const int bx = (static_cast<int>(x) + a - ox) / a, by = (static_cast<int>(y) + a - oy) / a;
                // The block's rows and columns, clamped into the picture as the averaging passes read them.
                Pixel sum {};
                // The sum covers the full a × a square even for a partial block. Block 0 in the
                // width 10 example starts at column -1, which reads column 0 again, so that column
                // counts twice.
                for (int j = 0; j < a; ++j)
                    for (int i = 0; i < a; ++i)
                        sum = mix(sum, 1, clamped(source, c.w, c.h, bx * a + ox - a + i, by * a + oy - a + j),
                            1.0f / (a * a));
                if (c.tiled) {
                    const int ix = static_cast<int>(x) + a - ox - bx * a, iy = static_cast<int>(y) + a - oy - by * a;
                    // The first row and column win over the last ones where they meet, so the
                    // corner at ix = 0, iy = a - 1 is brightened. At size 2 three pixels of a
                    // block are brightened and one is darkened. Alpha is left alone.
                    const float k = (ix == 0 || iy == 0) ? 1.25f : (ix == a - 1 || iy == a - 1) ? 0.75f : 1.0f;
                    sum = { sum.r * k, sum.g * k, sum.b * k, sum.a };
                }
                return sum;
            },
            tolerance));
    }
}

TEST_F(ProcessingFiltersGpuTest, MosaicOfSizeOneReturnsTheImage)
{
    Effect::MosaicFilter mosaic;
    mosaic.size.setValue(1, 0);
    EXPECT_TRUE(passesTheImage(mosaic, image(pattern(4, 4), 4, 4)));
}

// One box pass of radius r along one axis with the edge pixels repeated.
std::vector<Pixel> boxPass(const std::vector<Pixel>& in, uint32_t w, uint32_t h, int r, bool vertical)
{
    // Sharpening with range 1 asks for a second pair of passes of radius 0, and with range 0 all
    // four have it; they must change nothing.
    if (r <= 0)
        return in;
    std::vector<Pixel> out;
    for (int y = 0; y < static_cast<int>(h); ++y)
        for (int x = 0; x < static_cast<int>(w); ++x) {
            Pixel sum {};
            for (int i = -r; i <= r; ++i)
                sum = mix(sum, 1,
                    TestSupport::FilterGpuFixture::clamped(in, w, h, vertical ? x : x + i, vertical ? y + i : y),
                    1.0f / static_cast<float>(2 * r + 1));
            out.push_back(sum);
        }
    return out;
}

TEST_F(ProcessingFiltersGpuTest, SharpenPushesEachColourAwayFromTheBlurWithinItsAlpha)
{
    constexpr uint32_t w = 9, h = 7;
    const auto source = pattern(w, h);
    struct Case {
        double strength, range;
    };
    const Case cases[] = { { 50, 5 }, { 200, 1 }, { 800, 3 }, { 100, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.strength << " " << c.range);
        Effect::ShapeFilter sharpen;
        sharpen.strength.setValue(c.strength, 0);
        sharpen.range.setValue(c.range, 0);
        auto result = sharpen.filterVideo(context, image(source, w, h));
        const int r = static_cast<int>(c.range);
        // The range is split over two blurs whose radii add up to it: 5 gives 3 and 2, 3 gives 2
        // and 1. Range 0 leaves the blur equal to the source, so the sharpened image is the source
        // too.
        auto blurred = boxPass(source, w, h, (r + 1) / 2, true);
        blurred = boxPass(blurred, w, h, (r + 1) / 2, false);
        blurred = boxPass(blurred, w, h, r / 2, true);
        blurred = boxPass(blurred, w, h, r / 2, false);
        const auto level = static_cast<float>(c.strength / 100);
        EXPECT_TRUE(TestSupport::imageMatches(
            "sharpen", read(*result),
            [&](uint32_t x, uint32_t y) {
                const Pixel s = source[y * w + x], b = blurred[y * w + x];
                // A colour may not leave the range from 0 to its pixel's alpha. With level 2, 0.6
                // over a blur of 0.4 becomes 1.0, and at alpha 0.8 it is held at 0.8.
                const auto channel
                    = [&](float cs, float cb) { return std::min(std::max(cs + level * (cs - cb), 0.0f), s.a); };
                return Pixel { channel(s.r, b.r), channel(s.g, b.g), channel(s.b, b.b), s.a };
            },
            1e-2f));
    }
}

TEST_F(ProcessingFiltersGpuTest, NoiseReductionSmoothsSmallDifferencesOnly)
{
    struct Case {
        double strength, range, threshold;
        uint32_t w, h; // wider than 2 × range + 1: pixels whose square lies inside the image
    };
    const Case cases[] = { { 100, 2, 20, 7, 6 }, { 50, 1, 100, 7, 6 }, { 100, 3, 200, 7, 6 }, { 30, 8, 5, 7, 6 },
        { 100, 2, 20, 23, 9 }, { 70, 4, 60, 26, 13 }, { 100, 1, 120, 12, 5 }, { 100, 2, 20, 19, 37 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.strength << " " << c.range << " " << c.threshold << " on " << c.w << " × " << c.h);
        const uint32_t w = c.w, h = c.h;
        auto source = pattern(w, h);
        // A hard edge: the right part much brighter.
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = w * 4 / 7; x < w; ++x)
                source[y * w + x] = { 0.95f, 0.9f, 0.97f, 1 };
        Effect::NoiseReductionFilter filter;
        filter.strength.setValue(c.strength, 0);
        filter.range.setValue(c.range, 0);
        filter.threshold.setValue(c.threshold, 0);
        auto result = filter.filterVideo(context, image(source, w, h));
        const int r = static_cast<int>(c.range);
        // The strength is spread over the whole square: 100 at range 2 gives each of the 25 pixels
        // 0.04.
        const auto level = static_cast<float>(c.strength / 100 / ((2 * r + 1) * (2 * r + 1)));
        const auto limit = static_cast<float>(c.threshold / 512);
        EXPECT_TRUE(TestSupport::imageMatches(
            "noise-reduction", read(*result),
            [&](uint32_t x, uint32_t y) {
                const Pixel centre = source[y * w + x];
                // An almost transparent pixel is expected back unchanged, before any neighbour is
                // looked at.
                if (centre.a < 0.001f)
                    return centre;
                Pixel out = centre;
                for (int j = -r; j <= r; ++j)
                    for (int i = -r; i <= r; ++i) {
                        const Pixel n = clamped(source, w, h, static_cast<int>(x) + i, static_cast<int>(y) + j);
                        // Just the three colours are smoothed; out starts as the centre, so its
                        // alpha carries over.
                        for (size_t k = 0; k < 3; ++k) {
                            const float d = n[k] - centre[k], a = std::abs(d);
                            // The pull grows with the difference up to the limit and then falls
                            // back to 0 at twice the limit, which keeps hard edges. Threshold 20
                            // gives a limit of about 0.039: a difference of 0.03 counts as 0.03,
                            // 0.05 as about 0.028 and 0.08 as nothing. The lower alpha of the two
                            // pixels caps it.
                            const float g
                                = std::min(std::max(a - 2 * std::max(a - limit, 0.0f), 0.0f), std::min(n.a, centre.a));
                            // The sign lost in abs is put back, so the colour moves towards the
                            // neighbour. Differences are measured from the unchanged centre, not
                            // from out, so the order of the neighbours has no influence beyond
                            // rounding.
                            out[k] += level * (d < 0 ? -g : d > 0 ? g : 0.0f);
                        }
                    }
                return out;
            },
            tolerance));
    }
}

} // namespace
