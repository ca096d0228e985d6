// The directional, radial, lens and border blurs on the GPU against their definitions
// computed on the CPU, with the edge cases as rows: range 0, ranges longer than the
// image, the growth of the image, kept sizes and the drawing centre of a grown image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "builtin/FilterGpuFixture.h"
#include "builtin/blur/BlurDirectionFilter.h"
#include "builtin/blur/BlurFilter.h"
#include "builtin/blur/BokehFilter.h"
#include "builtin/blur/BorderBlurFilter.h"
#include "catalogue/InputSources.h"
#include "effect/context/VideoContext.h"
#include "media/FigureList.h"
#include "media/GpuMediaTest.h"
#include "media/PathData.h"
#include "media/ResourceBuffer.h"
#include "support/GpuPixels.h"

using TestSupport::Pixel;
using Cpu = TestSupport::CpuImage;

namespace {

constexpr float tolerance = 4e-3f;

// The directional blur's shader and sizes.
Cpu directional(const Cpu& in, float r, float degrees, bool keep)
{
    const float theta = degrees * 0.017453292f;
    const float dx = -std::sin(theta) * r, dy = std::cos(theta) * r;
    Cpu out { keep ? in.w : in.w + 2 * static_cast<uint32_t>(std::ceil(std::fabs(dx))),
        keep ? in.h : in.h + 2 * static_cast<uint32_t>(std::ceil(std::fabs(dy))), {} };
    const int n = std::max(5, static_cast<int>(std::ceil(std::min(r, std::hypot(float(in.w), float(in.h))))));
    const float ox = (float(in.w) - float(out.w)) / 2, oy = (float(in.h) - float(out.h)) / 2;
    const float sx = dx / float(n), sy = dy / float(n);
    for (uint32_t y = 0; y < out.h; ++y)
        for (uint32_t x = 0; x < out.w; ++x) {
            const float px = float(x) + 0.5f + ox, py = float(y) + 0.5f + oy;
            Pixel sum = in.at(int(px), int(py));
            float weights = 1;
            for (int i = 1; i < n; ++i) {
                const float w = 1 - float(i * i) / float(n * n);
                add(sum, in.at(int(px + float(i) * sx), int(py + float(i) * sy)), w);
                add(sum, in.at(int(px - float(i) * sx), int(py - float(i) * sy)), w);
                weights += 2 * w;
            }
            out.p.push_back(scaled(sum, 1 / weights));
        }
    return out;
}

// The radial blur's taps over an output of the given size and offset.
Cpu radial(const Cpu& in, uint32_t w, uint32_t h, float ox, float oy, int n, float step, float cx, float cy)
{
    Cpu out { w, h, {} };
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const float qx = float(x) + 0.5f + ox, qy = float(y) + 0.5f + oy;
            Pixel sum {};
            for (int i = 0; i < n; ++i)
                add(sum, in.at(int(qx + float(i) * step * (cx - qx)), int(qy + float(i) * step * (cy - qy))), 1);
            out.p.push_back(scaled(sum, 1 / float(n)));
        }
    return out;
}

// The border blur's edge fade, or its alpha boxes and combination.
Cpu border(const Cpu& in, int rh, int rv, bool alphaEdge)
{
    Cpu out { in.w, in.h, {} };
    for (uint32_t y = 0; y < in.h; ++y)
        for (uint32_t x = 0; x < in.w; ++x) {
            const Pixel s = in.at(int(x), int(y));
            if (!alphaEdge) {
                const float kx = std::min(float(x) + 0.5f, float(in.w) - float(x) - 0.5f);
                const float ky = std::min(float(y) + 0.5f, float(in.h) - float(y) - 0.5f);
                const float tx = rh > 0 ? std::clamp(kx / float(rh), 0.0f, 1.0f) : 1;
                const float ty = rv > 0 ? std::clamp(ky / float(rv), 0.0f, 1.0f) : 1;
                const float ux = 1 - tx * tx * (3 - 2 * tx), uy = 1 - ty * ty * (3 - 2 * ty);
                out.p.push_back(scaled(s, std::max(0.0f, 1 - std::hypot(ux, uy))));
                continue;
            }
            float box = 0;
            // Vertical box of each column, then the horizontal box of those.
            for (int i = -rh; i <= rh; ++i) {
                if (!in.inside(int(x) + i, int(y)))
                    continue;
                float column = 0;
                for (int j = -rv; j <= rv; ++j)
                    column += in.at(int(x) + i, int(y) + j).a;
                box += column / float(2 * rv + 1);
            }
            box /= float(2 * rh + 1);
            out.p.push_back(scaled(s, std::clamp(2 * s.a * box - 1, 0.0f, 1.0f)));
        }
    return out;
}

// The lens blur of a kernel below the reduced size: the exponential curve, the figure
// convolution over the mask's alpha, the logarithm (of 0 taken as 0).
Cpu lens(const Cpu& in, int r, float light, bool keep, const TestSupport::Image& mask)
{
    const float base = 1 + 0.15f * light;
    Cpu raised { in.w, in.h, {} };
    for (const Pixel& p : in.p) {
        Pixel e = p;
        for (int c = 0; c < 3; ++c)
            e[c] = std::exp(std::clamp(p[c], 0.0f, 1.0f) * base + 1);
        raised.p.push_back(e);
    }
    Cpu out = raised;
    if (r > 0) {
        const int e = 2 * r + 1;
        out = { keep ? in.w : in.w + 2 * r, keep ? in.h : in.h + 2 * r, {} };
        const float ox = (float(in.w) - float(e) - float(out.w)) / 2, oy = (float(in.h) + float(e) - float(out.h)) / 2;
        for (uint32_t y = 0; y < out.h; ++y)
            for (uint32_t x = 0; x < out.w; ++x) {
                const float x0 = float(x) + 0.5f + ox, y0 = float(y) + 0.5f + oy;
                Pixel sum {};
                float weights = 0;
                for (int j = 0; j < e; ++j)
                    for (int i = 0; i < e; ++i) {
                        const float w = mask.at(uint32_t(i), uint32_t(j)).a;
                        weights += w;
                        const int tx = int(x0 + float(i)), ty = int(y0 - 1 - float(j));
                        add(sum, keep ? raised.clamped(tx, ty) : raised.at(tx, ty), w);
                    }
                out.p.push_back(weights > 0 ? scaled(sum, 1 / weights) : Pixel {});
            }
    }
    for (Pixel& p : out.p)
        for (int c = 0; c < 3; ++c)
            p[c] = p[c] > 0 ? (std::log(p[c]) - 1) / base : 0;
    return out;
}

class BlurFiltersGpuTest : public TestSupport::FilterGpuFixture {
protected:
    void SetUp() override
    {
        TestSupport::FilterGpuFixture::SetUp();
        if (IsSkipped())
            return;
        Effect::InputSources::setFigures({ &Effect::InputSources::figureNames(), &figures });
    }
    void TearDown() override
    {
        Effect::InputSources::setFigures({});
        TestSupport::FilterGpuFixture::TearDown();
    }

    // Detail everywhere, a transparent corner and a half-transparent stripe.
    static Cpu pattern(uint32_t w, uint32_t h)
    {
        Cpu c { w, h, {} };
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const float a = (x < 3 && y < 2) ? 0.0f : (x == 5 ? 0.5f : 1.0f);
                c.p.push_back({ (0.1f + 0.8f * float(x) / float(w)) * a, (0.2f + 0.7f * float(y) / float(h)) * a,
                    float((x * 7 + y * 3) % 5) / 4 * a, a });
            }
        return c;
    }

    std::vector<Resource::PathData> paths = Resource::PathData::createBuiltinPaths();
    Resource::FigureList figures { paths };
};

TEST_F(BlurFiltersGpuTest, DirectionalBlurFollowsItsTapsAndSizes)
{
    const Cpu in = pattern(12, 9);
    struct Case {
        const char* name;
        double range, angle;
        bool keep;
        uint32_t width, height;
    };
    const Case cases[] = {
        { "direction-angle-0-grows-height-only", 4, 0, false, 12, 17 },
        { "direction-angle-50", 6, 50, false, 12 + 2 * 5, 9 + 2 * 4 },
        { "direction-keep-size", 6, 50, true, 12, 9 },
        { "direction-range-past-the-image", 40, 110, false, 12 + 2 * 38, 9 + 2 * 14 },
        { "direction-short-range-five-taps", 1, 60, false, 14, 11 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::BlurDirectionFilter filter;
        filter.range.setValue(c.range, 0);
        filter.angle.setValue(c.angle, 0);
        filter.keepSize.value = c.keep;
        const Cpu expected = directional(in, float(c.range), float(c.angle), c.keep);
        ASSERT_EQ(expected.w, c.width);
        ASSERT_EQ(expected.h, c.height);
        expectFilter(c.name, filter, in, expected, tolerance);
    }
}

TEST_F(BlurFiltersGpuTest, RangeZeroGivesACopy)
{
    const Cpu in = pattern(7, 5);
    Effect::BlurDirectionFilter direction;
    direction.range.setValue(0, 0);
    Effect::BlurFilter radial;
    radial.range.setValue(0, 0);
    Effect::BorderBlurFilter border;
    border.range.setValue(0, 0);
    Effect::EffectBase* filters[] = { &direction, &radial, &border };
    for (Effect::EffectBase* filter : filters) {
        SCOPED_TRACE(filter->name);
        const auto [result, same] = filtered(*filter, upload(in));
        EXPECT_FALSE(same);
        ASSERT_EQ(result->width, in.w);
        ASSERT_EQ(result->height, in.h);
        EXPECT_TRUE(TestSupport::imageMatches("range-0-copy", read(*result), in.p, 1e-3f));
    }
}

TEST_F(BlurFiltersGpuTest, RadialBlurGrowsTowardTheFarSideAndKeepsPixelsInPlace)
{
    const Cpu in = pattern(16, 12);
    struct Case {
        const char* name;
        double range, x, y;
        bool keep;
        // The extent the corners reach: left, top, right, bottom.
        int left, top, right, bottom;
    };
    // Scale h = 100 / (100 - range) about c = (8 + x, 6 + y), rounded outward.
    const Case cases[] = {
        { "radial-centred", 20, 0, 0, false, -2, -2, 18, 14 },
        { "radial-keep-size", 20, 0, 0, true, 0, 0, 16, 12 },
        { "radial-centre-right-of-image", 50, 30, 0, false, -38, -6, 16, 18 },
        { "radial-centre-far-below", 80, 0, 100, false, -32, -424, 48, 12 },
        // The flash's zoom, grown fourfold: most taps of the outer pixels miss the image.
        { "radial-75-centred", 75, 0, 0, false, -24, -18, 40, 30 },
        { "radial-75-off-centre", 75, 13, -9, false, -63, 0, 16, 57 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::BlurFilter filter;
        filter.range.setValue(c.range, 0);
        filter.centreX.setValue(c.x, 0);
        filter.centreY.setValue(c.y, 0);
        filter.keepSize.value = c.keep;
        context.drawRecord.cx = 1;
        context.drawRecord.cy = 2;
        const auto result = filter.filterVideo(context, upload(in));
        ASSERT_EQ(result->width, uint32_t(c.right - c.left));
        ASSERT_EQ(result->height, uint32_t(c.bottom - c.top));
        // The unchanged source pixels stay where they were on screen.
        EXPECT_FLOAT_EQ(context.drawRecord.cx, 1 - float(c.right + c.left - 16) / 2);
        EXPECT_FLOAT_EQ(context.drawRecord.cy, 2 - float(c.bottom + c.top - 12) / 2);
        const int growX = std::max(-c.left, c.right - 16), growY = std::max(-c.top, c.bottom - 12);
        const int n = std::max(10, int(std::hypot(float(std::min(growX, 16)), float(std::min(growY, 12)))));
        const Cpu expected = radial(in, result->width, result->height, float(c.left), float(c.top), n,
            float(c.range) / 100 / float(n), 8 + float(c.x), 6 + float(c.y));
        EXPECT_TRUE(TestSupport::imageMatches(c.name, read(*result), expected.p, tolerance));
    }
}

TEST_F(BlurFiltersGpuTest, RadialBlurStopsGrowingAtTheLargestSide)
{
    // A centre 2000 pixels right of a 4000-pixel strip at 80 % reaches 16000 pixels left.
    Effect::BlurFilter filter;
    const auto source = upload(Cpu { 4000, 2, std::vector<Pixel>(8000, Pixel { 0.5f, 0.5f, 0.5f, 1 }) });
    float centre[2] = { 0, 0 };
    const auto result = filter.radialBlur(*source, centre, 80, 2000, 0, false);
    EXPECT_EQ(result->width, uint32_t(Effect::BlurFilter::maxSide));
    // The extent runs from -16000, cut at the right to 16384 pixels.
    EXPECT_FLOAT_EQ(centre[0], -float(-16000 + (-16000 + 16384) - 4000) / 2);

    // Other effects may ask for a whole zoom or more, or a centre far away: the corners
    // then land past what an int holds, and a kept size is still kept.
    const auto small = upload(Cpu { 4, 4, std::vector<Pixel>(16, Pixel { 0.5f, 0.5f, 0.5f, 1 }) });
    const double ranges[][3] = { { 100, 0, 0 }, { 150, 0, 0 }, { 50, 1e30, -1e30 } };
    for (const auto& [range, x, y] : ranges) {
        SCOPED_TRACE(range);
        const auto kept = filter.radialBlur(*small, nullptr, range, x, y, true);
        EXPECT_EQ(kept->width, 4u);
        EXPECT_EQ(kept->height, 4u);
    }
}

TEST_F(BlurFiltersGpuTest, BorderBlurFadesTheEdgesOrTheOpaqueArea)
{
    const Cpu in = pattern(14, 10);
    struct Case {
        const char* name;
        double range, aspect;
        bool alphaEdge;
        int horizontal, vertical;
    };
    const Case cases[] = {
        { "border-edge-5", 5, 0, false, 5, 5 },
        { "border-edge-horizontal-only", 4, 100, false, 4, 0 },
        { "border-edge-half-vertical", 4, -50, false, 2, 4 },
        { "border-edge-larger-than-image", 30, 0, false, 30, 30 },
        { "border-alpha-3", 3, 0, true, 3, 3 },
        { "border-alpha-larger-than-image", 20, 0, true, 20, 20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::BorderBlurFilter filter;
        filter.range.setValue(c.range, 0);
        filter.aspect.setValue(c.aspect, 0);
        filter.alphaEdge.value = c.alphaEdge;
        expectFilter(c.name, filter, in, border(in, c.horizontal, c.vertical, c.alphaEdge), tolerance);
    }

    // An opaque rectangle loses the outer part of its edge; its inner part stays opaque.
    Cpu rectangle { 20, 20, std::vector<Pixel>(400) };
    for (uint32_t y = 5; y < 15; ++y)
        for (uint32_t x = 5; x < 15; ++x)
            rectangle.p[y * 20 + x] = { 1, 1, 1, 1 };
    Effect::BorderBlurFilter filter;
    filter.range.setValue(2, 0);
    filter.alphaEdge.value = true;
    const TestSupport::Image result = read(*filter.filterVideo(context, upload(rectangle)));
    EXPECT_NEAR(result.at(10, 10).a, 1, tolerance);
    EXPECT_NEAR(result.at(7, 10).a, 1, tolerance);
    EXPECT_NEAR(result.at(6, 10).a, 0.6f, tolerance);
    EXPECT_LT(result.at(5, 5).a, 0.5f);
    EXPECT_NEAR(result.at(2, 10).a, 0, tolerance);
}

TEST_F(BlurFiltersGpuTest, LensBlurConvolvesWithTheFigure)
{
    const Cpu in = pattern(10, 8);
    struct Case {
        const char* name;
        double range;
        int figure; // 1 circle, 2 square
        bool keep;
    };
    const Case cases[] = {
        { "lens-circle-grow", 3, 1, false },
        { "lens-square-grow", 2, 2, false },
        { "lens-circle-keep", 3, 1, true },
        { "lens-range-past-the-image", 12, 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::BokehFilter filter;
        filter.range.setValue(c.range, 0);
        filter.figure.figureIndex = c.figure;
        filter.keepSize.value = c.keep;
        const int e = 2 * int(c.range) + 1;
        const auto mask = figures.createFigureMask(c.figure, 64, 36, uint32_t(e), uint32_t(e));
        expectFilter(c.name, filter, in, lens(in, int(c.range), 32, c.keep, read(*mask)), tolerance);
    }
}

TEST_F(BlurFiltersGpuTest, LensBlurEdgeCases)
{
    // Range 0 still runs the curves, which clamp colours to 0..1.
    {
        Effect::BokehFilter filter;
        filter.range.setValue(0, 0);
        const Pixel bright { 1.5f, 0.25f, -0.5f, 1 };
        const TestSupport::Image result
            = read(*filter.filterVideo(context, upload(Cpu { 3, 2, std::vector<Pixel>(6, bright) })));
        EXPECT_TRUE(
            TestSupport::imageMatches("lens-range-0", result, TestSupport::uniform({ 1, 0.25f, 0, 1 }), tolerance));
    }
    // A kernel of 81 goes through the reduced image: a flat colour stays flat when the
    // size is kept, and a grown image has no infinite colour (or not a number) where the
    // figure's corners reach past the source.
    const Pixel flat { 0.3f, 0.6f, 0.9f, 1 };
    for (const bool keep : { true, false }) {
        SCOPED_TRACE(keep ? "keep" : "grow");
        Effect::BokehFilter filter;
        filter.range.setValue(40, 0);
        filter.keepSize.value = keep;
        const TestSupport::Image result
            = read(*filter.filterVideo(context, upload(Cpu { 30, 20, std::vector<Pixel>(600, flat) })));
        ASSERT_EQ(result.width, keep ? 30u : 110u);
        ASSERT_EQ(result.height, keep ? 20u : 100u);
        if (keep) {
            EXPECT_TRUE(TestSupport::imageMatches("lens-reduced-keep", result, TestSupport::uniform(flat), 1e-2f));
        }
        for (const Pixel& p : result.pixels)
            for (int c = 0; c < 4; ++c)
                ASSERT_TRUE(std::isfinite(p[c])) << "channel " << c << " = " << p[c];
    }
    // The same for a small kernel whose circle leaves the corner pixels without weight.
    Effect::BokehFilter filter;
    filter.range.setValue(3, 0);
    const TestSupport::Image result
        = read(*filter.filterVideo(context, upload(Cpu { 6, 6, std::vector<Pixel>(36, flat) })));
    for (const Pixel& p : result.pixels)
        for (int c = 0; c < 4; ++c)
            ASSERT_TRUE(std::isfinite(p[c])) << "channel " << c << " = " << p[c];
}

TEST_F(BlurFiltersGpuTest, LensBlurOnTheReducedImageSpreadsADotIntoTheFigure)
{
    // A kernel of 81 (range 40) is taken over the image reduced by 2 with 41 taps a side:
    // a bright dot spreads into the figure's shape, 40 pixels to each side of it.
    Cpu dot { 161, 161, std::vector<Pixel>(161 * 161) };
    dot.p[80 * 161 + 80] = { 1, 1, 1, 1 };
    struct Case {
        const char* name;
        int figure;
        int x, y; // offsets from the dot
        bool lit;
    };
    const Case cases[] = {
        { "square-inside-corner", 2, 33, -33, true },
        { "square-inside-edge", 2, -36, 0, true },
        { "square-outside", 2, 47, 0, false },
        { "square-outside-below", 2, 0, 47, false },
        { "circle-inside", 1, 0, 34, true },
        { "circle-past-its-corner", 1, 33, 33, false },
        { "circle-outside", 1, -47, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::BokehFilter filter;
        filter.range.setValue(40, 0);
        filter.lightStrength.setValue(60, 0);
        filter.figure.figureIndex = c.figure;
        filter.keepSize.value = true;
        const TestSupport::Image result = read(*filter.filterVideo(context, upload(dot)));
        const float red = result.at(uint32_t(80 + c.x), uint32_t(80 + c.y)).r;
        if (c.lit)
            EXPECT_GT(red, 0.05f);
        else
            EXPECT_LT(red, 1e-3f);
    }
}

} // namespace
