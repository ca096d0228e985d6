// The colour and key filters on the GPU against their definitions computed on the CPU:
// tables of settings over an image that holds transparent, half-transparent
// (premultiplied), black, white and saturated pixels, with the parameters' limits and
// the zero ranges and widths as rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

#include "ContactSheet.h"
#include "builtin/ColourItem.h"
#include "builtin/FilterGpuFixture.h"
#include "builtin/blur/ColorShiftFilter.h"
#include "builtin/color/ChromaKeyFilter.h"
#include "builtin/color/ColorChangeFilter.h"
#include "builtin/color/ColorFilter.h"
#include "builtin/color/ColorKeyFilter.h"
#include "builtin/color/GradationFilter.h"
#include "builtin/color/LuminanceKeyFilter.h"
#include "builtin/color/MonochromeFilter.h"
#include "builtin/common/FilterPass.h"
#include "support/TempFolder.h"

using BuiltinTest::setColour;
using TestSupport::Pixel;
using Cpu = TestSupport::CpuImage;

namespace {

// Just over one 8-bit step (1 / 255 = 0.0039). Tests that need a closer or looser match pass their
// own value to expectFilter.
constexpr float tolerance = 4e-3f;
constexpr float pi = 3.14159265358979323846f;

using Rgb = std::array<float, 3>;

// The luminance weights add up to 1 and each chroma row adds up to 0, so a grey comes out as its
// own level with U and V at 0, apart from float rounding. That rounding matters to the keys, which
// take a hue from U and V.
Rgb toYuv(const Rgb& c)
{
    return { 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2], -0.169f * c[0] - 0.331f * c[1] + 0.5f * c[2],
        0.5f * c[0] - 0.419f * c[1] - 0.081f * c[2] };
}

// The coefficients are rounded, so this undoes toYuv only nearly: pure red comes back as (1.0,
// 0.000136, -0.000468). Expected images therefore make the same round trip as the formula under
// test instead of skipping it.
Rgb toRgb(const Rgb& y) { return { y[0] + 1.402f * y[2], y[0] - 0.344f * y[1] - 0.714f * y[2], y[0] + 1.772f * y[1] }; }

// The alpha must not be 0. Callers deal with pixels whose alpha is below 0.001 before they come
// here.
Rgb straight(const Pixel& p) { return { p.r / p.a, p.g / p.a, p.b / p.a }; }

Pixel premultiplied(const Rgb& c, float a) { return { c[0] * a, c[1] * a, c[2] * a, a }; }

float smooth(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A division by a range that may be 0: the limit of the range shrinking to nothing.
float ratio(float x, float range)
{
    if (range > 0)
        return x / range;
    return x > 0 ? 1e30f : (x < 0 ? -1e30f : 0);
}

// Rounds a value to what a half float can store. The CPU formulas then start from the same numbers
// as the uploaded texture, and the comparison measures the filter instead of the upload.
float half(float v) { return TestSupport::halfToFloat(TestSupport::floatToHalf(v)); }

// Rows of greens near a key, a grey ramp, the primaries, black, white, a transparent
// corner and half-transparent pixels; each value as the working format holds it.
Cpu swatches(uint32_t w = 9, uint32_t h = 6)
{
    const std::vector<std::pair<Rgb, float>> colours = {
        { { 0.1f, 0.8f, 0.15f }, 1 },
        { { 0.2f, 0.75f, 0.2f }, 1 },
        { { 0.3f, 0.6f, 0.25f }, 0.5f },
        { { 0.05f, 0.9f, 0.4f }, 1 },
        { { 0, 0, 0 }, 0 },
        { { 0, 0, 0 }, 1 },
        { { 1, 1, 1 }, 1 },
        { { 1, 0, 0 }, 1 },
        { { 0, 0, 1 }, 1 },
        { { 0.25f, 0.25f, 0.25f }, 1 },
        { { 0.5f, 0.5f, 0.5f }, 0.25f },
        { { 0.9f, 0.6f, 0.3f }, 1 },
        { { 0.7f, 0.2f, 0.6f }, 0.75f },
        { { 0.12f, 0.7f, 0.1f }, 1 },
        { { 0.6f, 0.9f, 0.1f }, 1 },
        { { 0.15f, 0.82f, 0.12f }, 0.6f },
        { { 0.4f, 0.4f, 0.9f }, 1 },
        { { 0.8f, 0.1f, 0.1f }, 0.9f },
    };
    Cpu c { w, h, {} };
    for (uint32_t y = 0; y < c.h; ++y)
        for (uint32_t x = 0; x < c.w; ++x) {
            // Each row starts five colours further on, so neighbours differ down as well as
            // across. In the 9 x 6 image, row 0 takes colours 0 to 8, row 1 takes 5 to 13 and row
            // 2 takes 10 to 17 and then 0, which covers all 18.
            const auto& [rgb, a] = colours[(x + 5 * y) % colours.size()];
            Pixel p = premultiplied(rgb, a);
            c.p.push_back({ half(p.r), half(p.g), half(p.b), half(p.a) });
        }
    // The first pixel is overwritten after the fill, which puts a fully transparent pixel in a
    // corner whatever colour the table gives it.
    c.p[0] = {};
    return c;
}

// The small pattern, and one that ends part way through a compute pass's block of
// pixels on both axes and holds several of them, so a fault at a block's edge shows.
std::vector<Cpu> sizes() { return { swatches(), swatches(19, 37) }; }

// Gives a suffix such as -9x6, so that the same case at two sizes reports under different names.
std::string sizeName(const Cpu& c) { return "-" + std::to_string(c.w) + "x" + std::to_string(c.h); }

class ColorFiltersGpuTest : public TestSupport::FilterGpuFixture { };

// --- Colour correction ---

Cpu colorCorrection(const Cpu& in, const Effect::ColorFilter::Constants& k)
{
    // The order is fixed: remove the alpha, turn and scale the chroma, apply contrast, add
    // brightness, clamp, and multiply the alpha back in. Clamping before the brightness was added,
    // or on premultiplied values, would cut different colours.
    return in.map([&](const Pixel& c, uint32_t, uint32_t) {
        // A nearly transparent pixel is passed on as it is, which also keeps straight() from
        // dividing by 0.
        if (c.a < 0.001f)
            return c;
        Rgb rgb = straight(c);
        if (k.processYUV) {
            const Rgb y = toYuv(rgb);
            // A rotation of the (U, V) vector by the hue angle followed by a scale. At 90 degrees
            // it gives U' = -V and V' = U, and a chroma factor of 0 leaves a grey of the same
            // luminance.
            const float u = (y[1] * std::cos(k.hue) - y[2] * std::sin(k.hue)) * k.chroma;
            const float v = (y[1] * std::sin(k.hue) + y[2] * std::cos(k.hue)) * k.chroma;
            rgb = toRgb({ y[0] * k.luminance, u, v });
        }
        float a = c.a;
        for (float& v : rgb) {
            v = v * k.contrast + k.brightness;
            if (k.processSaturate)
                v = std::clamp(v, 0.0f, 1.0f);
        }
        if (k.processSaturate)
            a = std::clamp(a, 0.0f, 1.0f);
        return premultiplied(rgb, a);
    });
}

TEST(ColorFilterConstants, TheYuvStepRunsWhenHueLuminanceOrSaturationAsksForAChange)
{
    struct Case {
        const char* name;
        double hue, luminance, saturation;
        int processYUV;
    };
    // The flag follows the settings and not the resulting colour: a full turn of 360 ends at the
    // same hue and still sets it, and so does a luminance of 99.99.
    const Case cases[] = {
        { "neutral", 0, 100, 100, 0 },
        { "hue-turned", 0.01, 100, 100, 1 },
        { "hue-full-turn", 360, 100, 100, 1 },
        { "darker", 0, 99.99, 100, 1 },
        { "no-chroma", 0, 100, 0, 1 },
        { "luminance-and-chroma-zero-is-black", 0, 0, 0, 1 },
        { "brighter-and-more-saturated", 0, 200, 200, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto k = Effect::ColorFilter::constantsFor(100, 100, c.hue, c.luminance, c.saturation, true);
        EXPECT_EQ(k.processYUV, c.processYUV);
    }
    // Brightness 200 at contrast 100 % adds one to every channel.
    EXPECT_FLOAT_EQ(Effect::ColorFilter::constantsFor(200, 100, 0, 100, 100, true).brightness, 1);
    EXPECT_FLOAT_EQ(Effect::ColorFilter::constantsFor(100, 100, 0, 100, 100, true).brightness, 0);
}

TEST_F(ColorFiltersGpuTest, ColorCorrectionFollowsItsFormula)
{
    for (const Cpu& in : sizes()) {
        SCOPED_TRACE(sizeName(in));
        struct Case {
            const char* name;
            double brightness, contrast, hue, luminance, saturation;
            bool saturate;
        };
        const Case cases[] = {
            { "correction-defaults", 100, 100, 0, 100, 100, true },
            { "correction-brightest-clamped", 200, 100, 0, 100, 100, true },
            { "correction-brightest-unclamped", 200, 100, 0, 100, 100, false },
            { "correction-darkest", 0, 100, 0, 100, 100, true },
            { "correction-contrast-0", 100, 0, 0, 100, 100, true },
            { "correction-contrast-200", 120, 200, 0, 100, 100, true },
            { "correction-hue-90", 100, 100, 90, 100, 100, true },
            { "correction-hue-negative-turns", 100, 100, -3600 + 45, 100, 100, true },
            { "correction-grey", 100, 100, 0, 100, 0, true },
            { "correction-luminance-and-chroma-zero", 100, 100, 0, 0, 0, true },
            { "correction-everything-high", 150, 150, 30, 200, 200, false },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Effect::ColorFilter filter;
            filter.brightness.setValue(c.brightness, 0);
            filter.contrast.setValue(c.contrast, 0);
            filter.hue.setValue(c.hue, 0);
            filter.luminance.setValue(c.luminance, 0);
            filter.saturation.setValue(c.saturation, 0);
            filter.saturate.value = c.saturate;
            // The expected image takes its constants from the filter's own constantsFor, so this
            // test covers what the shader does with them. How settings become constants is checked
            // in ColorFilterConstants above.
            expectFilter(c.name, filter, in,
                colorCorrection(in,
                    Effect::ColorFilter::constantsFor(
                        c.brightness, c.contrast, c.hue, c.luminance, c.saturation, c.saturate)));
        }
        // The neutral settings give every pixel back as it was.
        Effect::ColorFilter neutral;
        // The tight tolerance shows that neutral settings skip the YUV step: its round trip alone
        // would leave 0.000136 in the green of the pure red swatch, more than the 0.0001 allowed.
        expectFilter("correction-identity", neutral, in, in, 1e-4f);
    }
}

// --- Colour shift ---

// Bilinear sampling at texture coordinates with a transparent border.
Pixel sampleLinear(const Cpu& in, float u, float v)
{
    // Texel centres lie at half positions, hence the 0.5: u = 0.5 / w gives x = 0 and puts the
    // full weight on texel 0, while u = 1 / w lies halfway between texels 0 and 1. The four
    // weights add up to 1.
    const float x = u * float(in.w) - 0.5f, y = v * float(in.h) - 0.5f;
    const float x0 = std::floor(x), y0 = std::floor(y);
    const float fx = x - x0, fy = y - y0;
    Pixel out {};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const float weight = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const Pixel p = in.at(int(x0) + i, int(y0) + j);
            for (int c = 0; c < 4; ++c)
                out[c] += weight * p[c];
        }
    return out;
}

Cpu colorShift(const Cpu& in, float width, float degrees, float strength, int kind, bool keep)
{
    const float theta = degrees * pi / 180;
    // The direction is (-sin, cos) with y growing downwards. Width 5 at 90 degrees gives dx = -5
    // and dy near 0: the first channel is read 5 pixels to the left, so its picture moves right,
    // and the second moves left by as much.
    const float dx = -std::sin(theta) * width, dy = std::cos(theta) * width;
    // The 0.001 absorbs rounding in sin and cos. At 90 degrees dy is a tiny number instead of 0,
    // and a plain ceil would turn it into a margin of one empty row above and below.
    const int mx = keep ? 0 : int(std::ceil(std::fabs(dx) - 0.001f));
    const int my = keep ? 0 : int(std::ceil(std::fabs(dy) - 0.001f));
    const float ex = dx / float(in.w), ey = dy / float(in.h);
    float offsets[3][2] = {};
    // Indexed by kind % 3, these choose the pair that moves apart: red and green, red and blue, or
    // green and blue. Kinds 3 to 5 repeat the pairs and differ in how the alpha is treated below.
    // The channel in neither list keeps offset 0.
    const int plus[3] = { 0, 0, 1 }, minus[3] = { 1, 2, 2 };
    offsets[plus[kind % 3]][0] = ex;
    offsets[plus[kind % 3]][1] = ey;
    offsets[minus[kind % 3]][0] = -ex;
    offsets[minus[kind % 3]][1] = -ey;
    // The margin is added on both sides, so the source stays centred: a shift of 5 across turns 9
    // x 6 into 19 x 6.
    Cpu out { in.w + 2 * uint32_t(mx), in.h + 2 * uint32_t(my), {} };
    for (uint32_t y = 0; y < out.h; ++y)
        for (uint32_t x = 0; x < out.w; ++x) {
            // Output positions are taken back to source positions. With a margin of 5, output
            // pixel 0 reads at -4.5, outside the source.
            const float qx = float(x) + 0.5f - float(mx), qy = float(y) + 0.5f - float(my);
            const float u = qx / float(in.w), v = qy / float(in.h);
            Pixel s[3];
            for (int c = 0; c < 3; ++c)
                s[c] = sampleLinear(in, u + offsets[c][0], v + offsets[c][1]);
            // The three channels come from different places, each with its own alpha, and the
            // result takes their mean. One opaque sample and two transparent ones give 1/3.
            const float a = (s[0].a + s[1].a + s[2].a) / 3;
            Pixel shifted;
            // Kinds 0 to 2 divide each channel by its own sample's alpha and multiply it by the
            // mean, so the colour never outweighs the coverage. The other kinds keep the
            // premultiplied value: an opaque red sample beside two transparent ones gives red 1/3
            // in the first group and red 1 at alpha 1/3 in the second.
            if (kind < 3) {
                const auto colourOf = [](float value, float alpha) { return alpha >= 0.01f ? value / alpha : 0; };
                shifted
                    = { colourOf(s[0].r, s[0].a) * a, colourOf(s[1].g, s[1].a) * a, colourOf(s[2].b, s[2].a) * a, a };
            } else {
                shifted = { s[0].r, s[1].g, s[2].b, a };
            }
            // The unshifted pixel is fetched without filtering. qx and qy lie on pixel centres, so
            // floor names the exact texel, for negative positions too: -4.5 becomes -5.
            const Pixel o = in.at(int(std::floor(qx)), int(std::floor(qy)));
            Pixel mixed;
            for (int c = 0; c < 4; ++c)
                mixed[c] = o[c] + (shifted[c] - o[c]) * strength;
            out.p.push_back(mixed);
        }
    return out;
}

TEST_F(ColorFiltersGpuTest, ColorShiftMovesTwoChannelsApartAndGrowsSymmetrically)
{
    struct Case {
        const char* name;
        double width, angle, strength;
        int kind;
        bool keep;
    };
    const Case cases[] = {
        { "shift-default-grows-left-and-right", 5, 90, 100, 0, false },
        { "shift-red-blue-a-diagonal", 2.5, 30, 100, 1, false },
        { "shift-green-blue-b-vertical", 2, 0, 100, 5, false },
        { "shift-red-green-b-half-strength", 3, -135, 50, 3, false },
        { "shift-strength-0-padded-copy", 4, 60, 0, 2, false },
        { "shift-width-0-unchanged", 0, 77, 100, 0, false },
        { "shift-width-0-unchanged-b", 0, 77, 100, 4, false },
        { "shift-kept-size", 3, 45, 100, 0, true },
        { "shift-wider-than-the-image", 12, 90, 100, 4, false },
        // 3 across and 4 down: whole pixels on both axes, read as single texels.
        { "shift-whole-pixels-diagonal", 5, 36.869897645844, 70, 1, false },
        { "shift-whole-pixels-kept-size-b", 5, 36.869897645844, 100, 3, true },
        { "shift-green-blue-a-whole-up", 3, 180, 80, 2, false },
    };
    for (const Cpu& in : sizes()) {
        const std::string size = sizeName(in);
        SCOPED_TRACE(size);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Effect::ColorShiftFilter filter;
            filter.width.setValue(c.width, 0);
            filter.angle.setValue(c.angle, 0);
            filter.strength.setValue(c.strength, 0);
            filter.kind.value = c.kind;
            // A growing filter keeps the source's size when the context asks for it, so the flag
            // goes to the filter through the context and to the CPU version as an argument; the
            // two must agree or the sizes differ.
            context.keepSize = c.keep;
            // Linear sampling weighs texels at a fixed fraction of a texel.
            expectFilter((c.name + size).c_str(), filter, in,
                colorShift(in, float(c.width), float(c.angle), float(c.strength) / 100, c.kind, c.keep), 8e-3f);
        }
        context.keepSize = false;
        // With no shift the "A" kinds keep half-transparent pixels as they were.
        Effect::ColorShiftFilter still;
        still.width.setValue(0, 0);
        expectFilter(("shift-none-keeps-premultiplied" + size).c_str(), still, in, in, 2e-3f);
    }
}

// --- Chroma key and colour range conversion ---

// The difference map: (saturation distance, U, V, keep).
Cpu differenceMap(const Cpu& in, const Effect::ChromaKeyFilter::Constants& k)
{
    // The channels of the result are not colours. Later steps read r as the distance from the key,
    // g and b as the pixel's own U and V, and a as how much of the pixel stays. A nearly
    // transparent pixel gives zeros and so counts as removed.
    return in.map([&](const Pixel& c, uint32_t, uint32_t) {
        if (c.a < 0.001f)
            return Pixel {};
        const Rgb yuv = toYuv(straight(c));
        const float u = yuv[1], v = yuv[2];
        // Hues are measured in half turns, from -1 to 1, and a pixel without chroma gets hue 0 by
        // definition.
        const float h = (u == 0 && v == 0) ? 0 : std::atan2(v, u) / pi;
        const float s = std::hypot(u, v);
        float dh = std::fabs(h - k.keyH);
        // Takes the short way round the circle: hues 0.9 and -0.9 differ by 1.8 when subtracted
        // but lie only 0.2 apart. Without this, keys near the wrap from 1 to -1 would miss half of
        // their range.
        if (dh >= 1)
            dh = 2 - dh;
        const float outside = std::max(dh - k.lenH, 0.0f);
        // Outside the ranges the keep factor climbs with slope 8, so it is full an eighth past the
        // edge, which for hue is an eighth of a half turn or 22.5 degrees. A hue 0.05 beyond its
        // range gives 0.4. The division needs keyS above 0, which the grey key's 0.001 provides.
        return Pixel { std::max(std::fabs(k.keyS - s) / k.keyS, 8 * outside), u, v,
            std::min(8 * (outside + std::max(std::fabs(s - k.keyS) - k.lenS, 0.0f)), 1.0f) };
    });
}

float eroded(const Cpu& map, uint32_t x, uint32_t y, float keep, int n)
{
    // The mean of the keep factors in a square of 2n + 1 pixels, weighted by the pixel's own, is
    // stretched so that 1 stays 1 and anything up to 1 - 1/n becomes 0. For n = 3 with 42 of 49
    // neighbours kept, 0.857 becomes 0.571. n must be at least 1.
    float sum = 0;
    for (int j = -n; j <= n; ++j)
        for (int i = -n; i <= n; ++i)
            sum += map.at(int(x) + i, int(y) + j).a;
    return std::max(0.0f, (sum * keep / float((2 * n + 1) * (2 * n + 1)) - 1) * float(n) + 1);
}

Rgb spillCorrected(const Pixel& c, const Pixel& d, float k, float keyU, float keyV)
{
    const float y = toYuv(straight(c))[0];
    // Pushes the chroma away from the key by 1 / k and leaves the luminance alone: with keyU = 0
    // and k = 0.5, a U of 0.1 becomes 0.2. A small k would throw it far out, hence the clamp to
    // the range U and V can have. k must not be 0.
    const float u = std::clamp((d.g - keyU) / k + keyU, -0.5f, 0.5f);
    const float v = std::clamp((d.b - keyV) / k + keyV, -0.5f, 0.5f);
    return toRgb({ y, u, v });
}

Cpu chromaKey(const Cpu& in, const Effect::ChromaKeyFilter::Constants& k)
{
    // The map is made for the whole image first, because the erosion reads the keep factors of
    // neighbouring pixels.
    const Cpu map = differenceMap(in, k);
    return in.map([&](const Pixel& c, uint32_t x, uint32_t y) {
        const Pixel d = map.at(int(x), int(y));
        if (d.a < 0.001f)
            return Pixel {};
        float keep = k.range < 1 ? d.a : eroded(map, x, y, d.a, k.range);
        // k.transparent is a floor under the distance: at 1 this line changes nothing, and at 0 a
        // pixel close to the key fades in proportion to its distance, even where the ranges or the
        // erosion would keep more of it.
        keep *= std::min(std::max(d.r, k.transparent), 1.0f);
        const float spill = d.r * k.correct;
        // Spill 0 means that the correction is off or the pixel sits on the key, where there is no
        // direction to push in; from 1 on the pixel is far enough away to need none. Between these
        // limits the division in spillCorrected is well defined.
        if (spill < 0.001f || spill >= 1)
            return scaled(c, keep);
        return scaled(premultiplied(spillCorrected(c, d, spill, k.keyU, k.keyV), c.a), keep);
    });
}

// Key colours are given as bytes, and this scales them to the 0 to 1 of the working values: 200
// becomes 0.784.
Rgb bytes(int r, int g, int b) { return { float(r) / 255, float(g) / 255, float(b) / 255 }; }

// A chroma key's settings: its key colour, ranges, edge and corrections.
struct ChromaKeyCase {
    const char* name;
    std::array<uint8_t, 3> key;
    double hueRange, saturationRange;
    int edge;
    bool correct, transparent;
};

TEST_F(ColorFiltersGpuTest, ChromaKeyRemovesTheKeyByHueAndSaturation)
{
    const ChromaKeyCase cases[] = {
        { "chroma-green-hard-edge", { 40, 200, 45 }, 16, 96, 0, false, false },
        { "chroma-green-eroded", { 40, 200, 45 }, 16, 96, 1, false, false },
        { "chroma-green-eroded-wide", { 40, 200, 45 }, 40, 150, 3, false, false },
        { "chroma-spill-corrected", { 40, 200, 45 }, 8, 40, 0, true, false },
        { "chroma-transparency-corrected", { 40, 200, 45 }, 8, 40, 0, false, true },
        { "chroma-both-corrections", { 40, 200, 45 }, 24, 200, 2, true, true },
        { "chroma-ranges-0", { 40, 200, 45 }, 0, 0, 0, false, false },
        { "chroma-ranges-full", { 40, 200, 45 }, 256, 256, 0, false, false },
        { "chroma-grey-key", { 128, 128, 128 }, 16, 96, 0, true, false },
        { "chroma-blue-edge-8", { 0, 0, 255 }, 30, 120, 8, false, false },
    };
    for (const Cpu& in : sizes())
        for (const ChromaKeyCase& c : cases) {
            SCOPED_TRACE(c.name + sizeName(in));
            Effect::ChromaKeyFilter filter;
            setColour(filter.key, c.key);
            filter.hueRange.setValue(c.hueRange, 0);
            filter.saturationRange.setValue(c.saturationRange, 0);
            filter.edge.setValue(c.edge, 0);
            filter.colorCorrection.value = c.correct;
            filter.transparencyCorrection.value = c.transparent;
            // The same settings go to the filter's items and to constantsFor, so a filter that
            // passed one of them on wrongly would differ from the CPU image.
            const auto k = Effect::ChromaKeyFilter::constantsFor(
                bytes(c.key[0], c.key[1], c.key[2]), c.hueRange, c.saturationRange, c.edge, c.correct, c.transparent);
            expectFilter((c.name + sizeName(in)).c_str(), filter, in, chromaKey(in, k));
        }
    // A grey key has no saturation to divide by: it takes a tiny one.
    EXPECT_FLOAT_EQ(Effect::ChromaKeyFilter::constantsFor(bytes(128, 128, 128), 16, 96, 0, false, false).keyS, 0.001f);
}

// The compute passes that take working-format images against the fragment passes that
// took them before and still take every other format: the same pixels, within the
// working format's 1/1024.
TEST_F(ColorFiltersGpuTest, ChromaKeyComputePassesDrawWhatItsFragmentPassesDraw)
{
    const ChromaKeyCase cases[] = {
        { "hard-edge", { 40, 200, 45 }, 16, 96, 0, false, false },
        { "eroded", { 40, 200, 45 }, 16, 96, 1, false, false },
        { "spill-corrected", { 40, 200, 45 }, 8, 40, 0, true, false },
        { "eroded-both-corrections", { 40, 200, 45 }, 24, 200, 1, true, true },
        { "ranges-0", { 40, 200, 45 }, 0, 0, 0, false, false },
        // A key without chroma keys greys, whose hue is whatever their chroma's rounding
        // leaves: both passes must round it alike.
        { "black-key", { 0, 0, 0 }, 16, 96, 0, false, false },
        { "grey-key-eroded", { 128, 128, 128 }, 64, 200, 1, false, false },
    };
    for (const Cpu& in : sizes())
        for (const ChromaKeyCase& c : cases) {
            SCOPED_TRACE(c.name + sizeName(in));
            const Rgb key = bytes(c.key[0], c.key[1], c.key[2]);
            Effect::ChromaKeyFilter filter;
            setColour(filter.key, c.key);
            filter.hueRange.setValue(c.hueRange, 0);
            filter.saturationRange.setValue(c.saturationRange, 0);
            filter.edge.setValue(c.edge, 0);
            filter.colorCorrection.value = c.correct;
            filter.transparencyCorrection.value = c.transparent;
            const auto computed = filter.filterVideo(context, upload(in));
            ASSERT_TRUE(computed);

            const auto k = Effect::ChromaKeyFilter::constantsFor(
                key, c.hueRange, c.saturationRange, c.edge, c.correct, c.transparent);
            // A fresh upload gives the fragment passes the original pixels, whatever the first run
            // did with its own image.
            const auto source = upload(in);
            auto& shaders = *filter.commonResource;
            const char* place = "ChromaKeyComputePassesDrawWhatItsFragmentPassesDraw";
            // Repeats by hand the two routes of the filter: without an edge one pass does
            // everything, and with one the difference map is drawn first and handed to the eroding
            // pass as an extra texture. The table above has edges 0 and 1 alone, one for each
            // route.
            const auto drawn = [&] {
                if (c.edge < 1)
                    return Effect::FilterPass::drawWith(
                        place, shaders.plain, *source, in.w, in.h, Media::constantBytes(k), {});
                const auto map = Effect::ChromaKeyFilter::makeDifferenceMap(shaders.difference, *source, k);
                return Effect::FilterPass::drawWith(
                    place, shaders.erodedOne, *source, in.w, in.h, Media::constantBytes(k), { map->getTexture() });
            }();
            const TestSupport::Image expected = read(*drawn);
            EXPECT_TRUE(imageMatches(c.name + sizeName(in), read(*computed), expected.pixels, 1.0f / 1024));
        }
}

// Colours on and about every edge a key's hue and saturation ranges draw: hues on either
// side of the key's own, of the range's edges and of the end of the ramp an eighth turn
// beyond them, opposite the key and on either side of the turn from +pi to -pi, each at
// saturations on either side of the saturation range's edges; grey; and half of them
// half transparent. Each value as the working format holds it.
Cpu edgeColours(const Rgb& key, double hueRange, double saturationRange)
{
    const Rgb k = toYuv(key);
    // Hues are in radians here, whereas the difference map works in half turns. A hue range of 256
    // stands for pi, so 16 gives pi / 16 or 11.25 degrees to either side of the key.
    const float keyHue = std::atan2(k[2], k[1]);
    const float keyS = std::max(std::hypot(k[1], k[2]), 0.001f);
    const float lenH = float(hueRange / 256) * pi, lenS = float(saturationRange / 256) * keyS;
    std::vector<float> hues { pi, -pi + 1e-3f, pi - 1e-3f, keyHue + pi };
    // Three places (the key's own hue, the edge of the range and the end of the ramp), two sides
    // and five nudges give 30 hues, and with the 4 above there are 34. Crossed with 14 saturations
    // and led by one grey, they make 477 pixels.
    for (const float edge : { 0.0f, lenH, lenH + pi / 8 })
        for (const float side : { -1.0f, 1.0f })
            for (const float nudge : { -2e-3f, -2e-4f, 0.0f, 2e-4f, 2e-3f })
                hues.push_back(keyHue + side * (edge + nudge));
    std::vector<float> saturations { 0.02f, keyS };
    for (const float edge : { lenS, lenS + keyS / 8 })
        for (const float nudge : { -1e-3f, 0.0f, 1e-3f })
            for (const float side : { -1.0f, 1.0f })
                saturations.push_back(std::max(keyS + side * (edge + nudge), 0.0f));
    std::vector<Pixel> pixels { premultiplied({ 0.5f, 0.5f, 0.5f }, 1) };
    for (const float h : hues)
        for (const float s : saturations) {
            const float a = pixels.size() % 2 ? 1.0f : 0.5f;
            // Built in YUV at a luminance of 0.5 so that hue and saturation are exactly the ones
            // asked for. Strong chroma can take a channel out of 0 to 1, and it is left there,
            // since clamping would move the hue off the edge being tested.
            const Pixel p = premultiplied(toRgb({ 0.5f, s * std::cos(h), s * std::sin(h) }), a);
            pixels.push_back({ half(p.r), half(p.g), half(p.b), half(p.a) });
        }
    return Cpu { uint32_t(pixels.size()), 1, pixels };
}

Cpu colorChange(
    const Cpu& in, const Effect::ChromaKeyFilter::Constants& key, const Effect::ColorChangeFilter::Constants& k)
{
    const Cpu map = differenceMap(in, key);
    return in.map([&](const Pixel& c, uint32_t x, uint32_t y) {
        if (c.a < 0.001f)
            return Pixel {};
        const Pixel d = map.at(int(x), int(y));
        // Here keep is a blend weight and not a transparency: 1 leaves the pixel's colour, 0 gives
        // the converted one, and the alpha stays as it was.
        const float keep = k.range < 1 ? d.a : eroded(map, x, y, d.a, k.range);
        const float luminance = toYuv(straight(c))[0];
        float u = d.g, v = d.b;
        const float spill = d.r * k.correct;
        // Both limits are excluded, so a pixel exactly on the before colour is not divided by 0
        // and one far away keeps its own chroma.
        if (spill > 0 && spill < 1) {
            u = std::clamp((d.g - k.beforeU) / spill + k.beforeU, -0.5f, 0.5f);
            v = std::clamp((d.b - k.beforeV) / spill + k.beforeV, -0.5f, 0.5f);
        }
        // Up to the before colour's luminance the pixel is scaled by afterY / beforeY, and above
        // it the result stays at afterY. With before 0.5 and after 0.8, a luminance of 0.25 gives
        // 0.4 and a luminance of 1 gives 0.8.
        const float yk = luminance * k.afterY / std::max(luminance, k.beforeY);
        return premultiplied(
            toRgb({ yk + keep * (luminance - yk), k.afterU + keep * (u - k.afterU), k.afterV + keep * (v - k.afterV) }),
            c.a);
    });
}

TEST_F(ColorFiltersGpuTest, ColorRangeConversionRecoloursThePixelsNearTheBeforeColour)
{
    struct Case {
        const char* name;
        std::array<uint8_t, 3> before, after;
        double hueRange, saturationRange;
        int edge;
        bool correct;
    };
    const Case cases[] = {
        { "change-green-to-red-hard", { 40, 200, 45 }, { 220, 30, 30 }, 16, 96, 0, false },
        { "change-green-to-blue-eroded", { 40, 200, 45 }, { 20, 40, 230 }, 24, 120, 1, false },
        { "change-spill-corrected", { 40, 200, 45 }, { 250, 250, 0 }, 8, 40, 0, true },
        { "change-to-white", { 40, 200, 45 }, { 255, 255, 255 }, 256, 256, 2, false },
        { "change-from-black", { 0, 0, 0 }, { 255, 0, 0 }, 16, 96, 0, false },
        // The before luminance held at 0.001, scaling the pixels' by a thousand, with the erosion.
        { "change-from-black-eroded", { 0, 0, 0 }, { 255, 0, 0 }, 16, 96, 1, false },
        { "change-eroded-spill-corrected", { 40, 200, 45 }, { 200, 40, 90 }, 30, 150, 1, true },
    };
    for (const Cpu& in : sizes())
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + sizeName(in));
            Effect::ColorChangeFilter filter;
            setColour(filter.before, c.before);
            setColour(filter.after, c.after);
            filter.hueRange.setValue(c.hueRange, 0);
            filter.saturationRange.setValue(c.saturationRange, 0);
            filter.edge.setValue(c.edge, 0);
            filter.colorCorrection.value = c.correct;
            const Rgb before = bytes(c.before[0], c.before[1], c.before[2]);
            const Rgb after = bytes(c.after[0], c.after[1], c.after[2]);
            // The two corrections can be false here because the difference map reads just the
            // key's hue and saturation and their ranges; the conversion's own correction goes into
            // its own constants.
            const auto key
                = Effect::ChromaKeyFilter::constantsFor(before, c.hueRange, c.saturationRange, c.edge, false, false);
            expectFilter((c.name + sizeName(in)).c_str(), filter, in,
                colorChange(in, key, Effect::ColorChangeFilter::constantsFor(before, after, c.edge, c.correct)));
        }

    // A pixel of exactly the before colour takes the after colour's chroma and its
    // luminance scaled by after / before.
    const Rgb before = bytes(40, 200, 45), after = bytes(200, 60, 90);
    Cpu single { 1, 1, { premultiplied(before, 1) } };
    Effect::ColorChangeFilter filter;
    setColour(filter.before, 40, 200, 45);
    setColour(filter.after, 200, 60, 90);
    filter.edge.setValue(0, 0);
    const Rgb y = toYuv(after);
    // The expected colour goes through toYuv and toRgb as well, so the rounding of the
    // coefficients is on both sides of the comparison.
    expectFilter("change-exact-before", filter, single, Cpu { 1, 1, { premultiplied(toRgb(y), 1) } });
}

// The keys' hue distance is worked out without atan2 on the GPU: on colours about every
// edge of the ranges, at keys whose hue lies near +-pi, and on a photo, it keys and
// recolours as the definition with atan2 does, within the working format's 1/1024.
TEST_F(ColorFiltersGpuTest, TheKeysHueDistanceHoldsAtEveryEdgeOfTheRanges)
{
    struct Case {
        const char* name;
        std::array<uint8_t, 3> key;
        double hueRange, saturationRange;
        bool correct, transparent;
    };
    const Case cases[] = {
        { "green", { 40, 200, 45 }, 16, 96, false, false },
        { "green-spill-corrected", { 40, 200, 45 }, 8, 40, true, false },
        { "red", { 255, 0, 0 }, 24, 120, true, true },
        { "yellow-at-the-hue-turn", { 200, 200, 40 }, 16, 96, true, false },
        { "blue-at-hue-0", { 0, 0, 255 }, 30, 60, false, true },
        { "grey", { 128, 128, 128 }, 16, 96, true, false },
        { "ranges-0", { 40, 200, 45 }, 0, 0, true, false },
        { "wide-hue-range", { 40, 200, 45 }, 200, 150, false, false },
        { "ranges-full", { 200, 200, 40 }, 256, 256, true, false },
    };
    const Rgb after = bytes(30, 60, 220);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgb key = bytes(c.key[0], c.key[1], c.key[2]);
        // The test image is made anew for each key, since the places of the edges depend on its
        // hue, its saturation and both ranges.
        const Cpu in = edgeColours(key, c.hueRange, c.saturationRange);
        const auto k
            = Effect::ChromaKeyFilter::constantsFor(key, c.hueRange, c.saturationRange, 0, c.correct, c.transparent);
        Effect::ChromaKeyFilter chroma;
        setColour(chroma.key, c.key);
        chroma.hueRange.setValue(c.hueRange, 0);
        chroma.saturationRange.setValue(c.saturationRange, 0);
        // Without erosion each pixel is judged by itself. The neighbours in this one-row image are
        // unrelated colours, and averaging them would blur the edges under test.
        chroma.edge.setValue(0, 0);
        chroma.colorCorrection.value = c.correct;
        chroma.transparencyCorrection.value = c.transparent;
        expectFilter(std::string("edges-chroma-") + c.name, chroma, in, chromaKey(in, k), 1.0f / 1024);

        Effect::ColorChangeFilter change;
        setColour(change.before, c.key);
        setColour(change.after, 30, 60, 220);
        change.hueRange.setValue(c.hueRange, 0);
        change.saturationRange.setValue(c.saturationRange, 0);
        change.edge.setValue(0, 0);
        change.colorCorrection.value = c.correct;
        const auto keyOfChange
            = Effect::ChromaKeyFilter::constantsFor(key, c.hueRange, c.saturationRange, 0, false, false);
        expectFilter(std::string("edges-change-") + c.name, change, in,
            colorChange(in, keyOfChange, Effect::ColorChangeFilter::constantsFor(key, after, 0, c.correct)),
            1.0f / 1024);
    }

    // The photo's hills and sky, keyed and recoloured with and without the erosion.
    TestSupport::TempFolder folder { "vetrel2-hue" };
    const QImage photo = QImage(QString::fromStdWString(ContactSheet::photoFile(folder.path())))
                             .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    ASSERT_FALSE(photo.isNull());
    Cpu in { uint32_t(photo.width()), uint32_t(photo.height()), {} };
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            const QRgb p = photo.pixel(x, y);
            in.p.push_back({ half(qRed(p) / 255.0f), half(qGreen(p) / 255.0f), half(qBlue(p) / 255.0f),
                half(qAlpha(p) / 255.0f) });
        }
    for (const std::array<uint8_t, 3> colour : { std::array<uint8_t, 3> { 80, 135, 50 }, { 110, 160, 230 } })
        for (const int edge : { 0, 1 }) {
            const std::string name = "photo-" + std::to_string(colour[0]) + "-edge-" + std::to_string(edge);
            SCOPED_TRACE(name);
            const Rgb key = bytes(colour[0], colour[1], colour[2]);
            Effect::ChromaKeyFilter chroma;
            setColour(chroma.key, colour);
            chroma.edge.setValue(edge, 0);
            chroma.colorCorrection.value = true;
            expectFilter("chroma-" + name, chroma, in,
                chromaKey(in, Effect::ChromaKeyFilter::constantsFor(key, 16, 96, edge, true, false)), 1.0f / 1024);
            Effect::ColorChangeFilter change;
            setColour(change.before, colour);
            setColour(change.after, 30, 60, 220);
            change.edge.setValue(edge, 0);
            expectFilter("change-" + name, change, in,
                colorChange(in, Effect::ChromaKeyFilter::constantsFor(key, 16, 96, edge, false, false),
                    Effect::ColorChangeFilter::constantsFor(key, after, edge, false)),
                1.0f / 1024);
        }
}

// --- Colour key ---

Cpu colorKey(const Cpu& in, const Effect::ColorKeyFilter::Constants& k)
{
    const Cpu mask = in.map([&](const Pixel& c, uint32_t, uint32_t) {
        if (c.a < 0.001f)
            return Pixel {};
        const Rgb yuv = toYuv(straight(c));
        int far = 0;
        // A pixel goes when all three of its YUV values lie nearer to the key than their lengths.
        // The comparison includes equality, so a length of 0 counts as far even for the key's own
        // colour, and ranges of 0 remove nothing.
        for (int i = 0; i < 3; ++i)
            far += std::fabs(yuv[size_t(i)] - k.key[i]) >= k.len[i] ? 1 : 0;
        return Pixel { 0, 0, 0, float(std::min(far, 1)) };
    });
    return in.map([&](const Pixel& c, uint32_t x, uint32_t y) {
        const float m = mask.at(int(x), int(y)).a;
        // The mask is 0 or 1. Removed pixels skip the erosion, which could not bring them back
        // anyway because it multiplies by the pixel's own value.
        if (k.range < 1 || m < 0.001f)
            return scaled(c, m);
        return scaled(c, eroded(mask, x, y, m, k.range));
    });
}

TEST_F(ColorFiltersGpuTest, ColorKeyRemovesPixelsWithinAllThreeRanges)
{
    for (const Cpu& in : sizes()) {
        SCOPED_TRACE(sizeName(in));
        struct Case {
            const char* name;
            std::array<uint8_t, 3> key;
            double luminanceRange, differenceRange;
            int edge;
        };
        const Case cases[] = {
            { "colorkey-green-hard-edge", { 40, 200, 45 }, 400, 400, 0 },
            { "colorkey-green-eroded", { 40, 200, 45 }, 600, 500, 1 },
            { "colorkey-wide-eroded-2", { 40, 200, 45 }, 1500, 1200, 2 },
            { "colorkey-ranges-0-keep-everything", { 40, 200, 45 }, 0, 0, 0 },
            { "colorkey-ranges-full", { 128, 128, 128 }, 4096, 4096, 0 },
            { "colorkey-erosion-past-the-image", { 255, 0, 0 }, 300, 300, 80 },
            { "colorkey-black", { 0, 0, 0 }, 200, 200, 1 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Effect::ColorKeyFilter filter;
            setColour(filter.key, c.key);
            filter.luminanceRange.setValue(c.luminanceRange, 0);
            filter.differenceRange.setValue(c.differenceRange, 0);
            filter.edge.setValue(c.edge, 0);
            expectFilter(c.name, filter, in,
                colorKey(in,
                    Effect::ColorKeyFilter::constantsFor(
                        bytes(c.key[0], c.key[1], c.key[2]), c.luminanceRange, c.differenceRange, c.edge)));
        }
    }
}

TEST_F(ColorFiltersGpuTest, AnUnsetColourLeavesTheSourceAsItIs)
{
    Effect::ChromaKeyFilter chroma;
    Effect::ColorKeyFilter colour;
    Effect::ColorChangeFilter change; // before unset
    Effect::ColorChangeFilter changeWithoutAfter;
    // A fresh conversion has no before colour but does have an after colour. Marking before as set
    // and after as unset here tests the second condition by itself.
    changeWithoutAfter.before.unspecified = 0;
    changeWithoutAfter.after.unspecified = 1;
    Effect::EffectBase* filters[] = { &chroma, &colour, &change, &changeWithoutAfter };
    for (Effect::EffectBase* filter : filters) {
        SCOPED_TRACE(filter->name);
        EXPECT_TRUE(passesTheImage(*filter, upload(swatches())));
    }
}

// --- Gradation ---

float blendChannel(int mode, int c, const Pixel& s, const Pixel& d)
{
    // The target is scaled by the source's alpha so that both sides of a formula cover the same
    // share of the pixel. With s.a = 0.5, s = 0.25 and d = 0.4, dm is 0.2, adding gives 0.45 and
    // the darker of the two is 0.2.
    const float dm = d[c] * s.a;
    switch (mode) {
    case 1:
        return dm + s[c];
    case 2:
        return dm - s[c];
    case 3:
        return d[c] * s[c];
    case 4:
        return d[c] * (s.a - s[c]) + s[c];
    case 5:
        // The halves meet at d = 0.5, where both give s[c], so there is no jump in the middle of
        // the scale.
        return d[c] < 0.5f ? 2 * d[c] * s[c] : 2 * (d[c] * (s.a - s[c]) + s[c]) - s.a;
    case 6:
        return std::max(s[c], dm);
    case 7:
        return std::min(s[c], dm);
    case 10:
        return std::clamp(dm + s[c] - s.a, 0.0f, s.a);
    case 11:
        return std::clamp(dm + 2 * s[c] - s.a, 0.0f, s.a);
    case 12:
        return std::fabs(dm - s[c]);
    default:
        return s[c];
    }
}

// The blend modes of objects, source s over target d, both premultiplied.
Pixel blendMode(int mode, const Pixel& s, const Pixel& d, float alpha)
{
    Pixel r;
    // These two modes mix luminance with chroma and need all three channels at once, so they
    // cannot go through blendChannel. Mode 8 takes the luminance of the source and the chroma of
    // the target, and mode 9 the reverse.
    if (mode == 8 || mode == 9) {
        const Rgb sy = toYuv({ s.r, s.g, s.b }), dy = toYuv({ d.r * s.a, d.g * s.a, d.b * s.a });
        const Rgb mixed = mode == 8 ? toRgb({ sy[0], dy[1], dy[2] }) : toRgb({ dy[0], sy[1], sy[2] });
        r = { mixed[0], mixed[1], mixed[2], s.a };
    } else {
        for (int c = 0; c < 3; ++c)
            r[c] = blendChannel(mode, c, s, d);
        r.a = s.a;
    }
    return scaled(r, alpha);
}

// The tables fill this by position, so the order of the fields matters. Colours are premultiplied,
// cx, cy and width are in pixels, and strength is a fraction that the test turns into a percentage
// for the filter.
struct Gradient {
    Pixel col0, col1;
    float cx = 0, cy = 0, degrees = 0, width = 100, strength = 1;
    int shape = 0, blend = 0;
};

Cpu gradation(const Cpu& in, const Gradient& g)
{
    const float a = g.degrees * pi / 180;
    const float dx = std::sin(a), dy = -std::cos(a);
    // The linear shape is one pixel wider than asked, so width 0 still gives a ramp of one pixel.
    // The other shapes can have a range of 0 and rely on ratio() to become a step.
    const float range = g.width + (g.shape == 0 ? 1 : 0);
    return in.map([&](const Pixel& c, uint32_t x, uint32_t y) {
        const float px = float(x) + 0.5f - (float(in.w) / 2 + g.cx), py = float(y) + 0.5f - (float(in.h) / 2 + g.cy);
        const float along = px * dx + py * dy, across = -px * dy + py * dx;
        float f;
        switch (g.shape) {
        case 0:
            // The angle points at the start colour: at 0 degrees the axis runs upwards, so along =
            // range / 2 above the centre gives f = 0 and col0, and the same distance below gives f
            // = 1 and col1.
            f = 1 - smooth(ratio(along + range / 2, range));
            break;
        case 1:
            f = smooth(ratio(std::hypot(px, py), range));
            break;
        case 2:
            // Adding the two distances gives a square standing on its corner. f is 0 at the centre
            // and reaches 1 where the sum equals the range, so with range 3 a pixel 1 along and 2
            // across already has the end colour.
            f = 1 - smooth(ratio(range - (std::fabs(along) + std::fabs(across)), range));
            break;
        default:
            f = 1 - smooth(ratio(range - std::fabs(along), range));
            break;
        }
        Pixel layer;
        // The blend runs on premultiplied colours, so an unset colour, which is all zeros, fades
        // the other one out without darkening it.
        for (int i = 0; i < 4; ++i)
            layer[i] = g.col0[i] + f * (g.col1[i] - g.col0[i]);
        if (g.blend != 0 && layer.a < 0.001f)
            return c;
        layer = blendMode(g.blend, layer, c, g.strength);
        // The layer is weighted by the object's alpha and the alpha itself is returned unchanged,
        // so colour does not spill outside the outline. With an opaque layer over a pixel of alpha
        // 0.5, half of the layer's colour is written.
        return Pixel { layer.r * c.a + c.r * (1 - layer.a), layer.g * c.a + c.g * (1 - layer.a),
            layer.b * c.a + c.b * (1 - layer.a), c.a };
    });
}

TEST_F(ColorFiltersGpuTest, GradationColoursTheObjectInsideItsOutline)
{
    const Cpu in = swatches();
    const Pixel white { 1, 1, 1, 1 }, red { 1, 0, 0, 1 }, blue { 0, 0, 1, 1 }, unset {};
    struct Case {
        const char* name;
        Gradient g;
        bool startSet, endSet;
    };
    const Case cases[] = {
        { "gradation-defaults", { white, unset, 0, 0, 0, 100, 1, 0, 0 }, true, false },
        { "gradation-linear-narrow-turned", { red, blue, 1, -1, 30, 4, 1, 0, 0 }, true, true },
        { "gradation-linear-width-0", { red, blue, 0, 0, 90, 0, 1, 0, 0 }, true, true },
        { "gradation-circle", { red, blue, 0.5f, 0, 0, 4, 1, 1, 0 }, true, true },
        { "gradation-circle-width-0", { red, blue, 0, 0, 0, 0, 1, 1, 0 }, true, true },
        { "gradation-rectangle", { red, blue, 0, 0, 20, 3, 0.5f, 2, 0 }, true, true },
        { "gradation-rectangle-width-0", { red, blue, 0.5f, 0.5f, 0, 0, 1, 2, 0 }, true, true },
        { "gradation-ridge", { white, blue, 0, 0, 45, 2, 1, 3, 0 }, true, true },
        { "gradation-ridge-width-0", { white, blue, 0, 0, 45, 0, 1, 3, 0 }, true, true },
        { "gradation-both-unset", { unset, unset, 0, 0, 0, 6, 1, 0, 0 }, false, false },
        { "gradation-strength-0", { red, blue, 0, 0, 0, 5, 0, 0, 3 }, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::GradationFilter filter;
        // Inside this loop the local lambda hides the shared setColour, because these cases also
        // need to mark a colour as unset. The table's channels are 0 or 1, so the cast to a byte
        // loses nothing.
        const auto setColour = [](Effect::EffectItemColor& item, const Pixel& p, bool set) {
            item.unspecified = set ? 0 : 1;
            item.red = uint8_t(p.r * 255);
            item.green = uint8_t(p.g * 255);
            item.blue = uint8_t(p.b * 255);
        };
        setColour(filter.startColor, c.g.col0, c.startSet);
        setColour(filter.endColor, c.g.col1, c.endSet);
        filter.centreX.setValue(c.g.cx, 0);
        filter.centreY.setValue(c.g.cy, 0);
        filter.angle.setValue(c.g.degrees, 0);
        filter.width.setValue(c.g.width, 0);
        filter.strength.setValue(c.g.strength * 100, 0);
        filter.shape.value = c.g.shape;
        filter.blend.value = c.g.blend;
        expectFilter(c.name, filter, in, gradation(in, c.g));
    }
    // Every blend mode over the same gradient.
    for (int mode = 1; mode <= 12; ++mode) {
        // The start colour is left alone in this loop, and the expected gradient relies on the
        // fresh filter's being white.
        const std::string name = "gradation-blend-" + std::to_string(mode);
        SCOPED_TRACE(name);
        Effect::GradationFilter filter;
        setColour(filter.endColor, 255, 0, 0);
        filter.width.setValue(6, 0);
        filter.strength.setValue(75, 0);
        filter.blend.value = mode;
        expectFilter(name.c_str(), filter, in, gradation(in, { white, red, 0, 0, 0, 6, 0.75f, 0, mode }));
    }
}

// --- Monochrome ---

TEST_F(ColorFiltersGpuTest, MonochromePullsEveryPixelTowardsTheColour)
{
    for (const Cpu& in : sizes()) {
        SCOPED_TRACE(sizeName(in));
        struct Case {
            const char* name;
            double strength;
            std::array<uint8_t, 3> colour;
            bool keepLuminance;
        };
        const Case cases[] = {
            { "mono-defaults", 100, { 255, 255, 255 }, true },
            { "mono-red-full", 100, { 255, 0, 0 }, false },
            { "mono-sepia-half", 50, { 180, 140, 90 }, true },
            { "mono-black-brightness-too", 100, { 0, 0, 0 }, false },
            { "mono-strength-0", 0, { 10, 200, 30 }, false },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Effect::MonochromeFilter filter;
            filter.strength.setValue(c.strength, 0);
            filter.color.red = c.colour[0];
            filter.color.green = c.colour[1];
            filter.color.blue = c.colour[2];
            filter.keepLuminance.value = c.keepLuminance;
            const float d = float(c.strength) / 100;
            const Rgb target = toYuv(bytes(c.colour[0], c.colour[1], c.colour[2]));
            // With the luminance kept, its share of the pull is 0 and just U and V move towards
            // the colour.
            const float level[3] = { c.keepLuminance ? 0 : d, d, d };
            expectFilter(c.name, filter, in, in.map([&](const Pixel& p, uint32_t, uint32_t) {
                const Rgb y = toYuv({ p.r, p.g, p.b });
                Rgb change;
                // The target is multiplied by the pixel's alpha, so the sum works on premultiplied
                // values with no division. A transparent pixel gets a change of 0 without a
                // special case. At strength 0.5, a value of 0.2 with a target of 0.6 and alpha 1
                // moves by 0.2.
                for (size_t i = 0; i < 3; ++i)
                    change[i] = level[i] * (target[i] * p.a - y[i]);
                // The conversion is linear, so converting the difference and adding it equals
                // converting the moved colour. It also means that strength 0 adds exactly 0, which
                // the tight identity check after the table needs.
                const Rgb delta = toRgb(change);
                return Pixel { p.r + delta[0], p.g + delta[1], p.b + delta[2], p.a };
            }));
        }
        Effect::MonochromeFilter none;
        none.strength.setValue(0, 0);
        expectFilter("mono-strength-0-identical", none, in, in, 1e-4f);
    }
}

// --- Luminance key ---

float luminanceKeep(int mode, float y, float offset, float range)
{
    // Modes 0 and 1 fade out what is darker or brighter than the reference, 2 and 3 keep its
    // surroundings with a soft or a hard edge, and 4 and 5 remove them likewise. With offset 0.5
    // and range 0.125, a luminance of 0.4375 gives -0.5 + 1 = 0.5 in mode 0. Results may leave 0
    // to 1, and the caller clamps them.
    const float d = y - offset;
    switch (mode) {
    case 0:
        return ratio(d, range) + 1;
    case 1:
        return ratio(-d, range) + 1;
    case 2:
        return ratio(-std::fabs(d), range) + 1;
    case 3:
        return ratio(-std::fabs(d), range) + 1 >= 0 ? 1 : 0;
    case 4:
        return ratio(std::fabs(d), range);
    case 5:
        return ratio(std::fabs(d), range) >= 1 ? 1 : 0;
    default:
        return 0;
    }
}

TEST_F(ColorFiltersGpuTest, LuminanceKeyFadesPixelsByTheirBrightness)
{
    for (const Cpu& in : sizes()) {
        SCOPED_TRACE(sizeName(in));
        struct Case {
            double reference, range;
        };
        // The default, a wide and a narrow range, references below and above the scale, and
        // a range of 0, where each slope becomes a step at the reference.
        const Case settings[]
            = { { 2048, 512 }, { 1000, 4096 }, { 3000, 1 }, { -4096, 512 }, { 8192, 4096 }, { 2048, 0 }, { 0, 0 } };
        for (int mode = 0; mode <= 5; ++mode)
            for (const Case& c : settings) {
                const std::string name = "lumakey-mode-" + std::to_string(mode) + "-at-"
                    + std::to_string(int(c.reference)) + "-range-" + std::to_string(int(c.range));
                SCOPED_TRACE(name);
                Effect::LuminanceKeyFilter filter;
                filter.mode.value = mode;
                filter.reference.setValue(c.reference, 0);
                filter.range.setValue(c.range, 0);
                // The scale is 4096 for a luminance of 1, so the default 2048 and 512 become 0.5
                // and 0.125. A reference of -4096 becomes -1, below anything in the swatches, and
                // mode 0 then keeps them whole.
                const float offset = float(c.reference) / 4096, range = float(c.range) / 4096;
                expectFilter(name.c_str(), filter, in, in.map([&](const Pixel& p, uint32_t, uint32_t) {
                    if (p.a < 0.001f)
                        return p;
                    const float y = toYuv(straight(p))[0];
                    return scaled(p, std::clamp(luminanceKeep(mode, y, offset, range), 0.0f, 1.0f));
                }));
            }
    }
}

// A zero range with the reference exactly on a pixel's luminance: the pixel is the step
// itself, where a division would give 0 / 0.
TEST_F(ColorFiltersGpuTest, LuminanceKeyRangeZeroOnThePixelItselfIsDefined)
{
    // Black has luminance 0: reference 0, range 0.
    const Cpu black { 2, 1, { Pixel { 0, 0, 0, 1 }, Pixel { 0, 0, 0, 0.5f } } };
    // With y equal to the reference, ratio() gives 0. Modes 0 to 2 add 1 to it, mode 3 passes its
    // test at 1, mode 4 returns the 0 itself, and mode 5 needs at least 1 and so gives 0.
    const float expected[6] = { 1, 1, 1, 1, 0, 0 };
    for (int mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        Effect::LuminanceKeyFilter filter;
        filter.mode.value = mode;
        filter.reference.setValue(0, 0);
        filter.range.setValue(0, 0);
        const float k = expected[mode];
        expectFilter("lumakey-zero-on-the-step", filter, black,
            Cpu { 2, 1, { Pixel { 0, 0, 0, k }, Pixel { 0, 0, 0, 0.5f * k } } }, 1e-4f);
    }
}

// --- Every filter at two settings ---

// A green screen with a lit subject, a white band and a half-transparent corner.
Cpu sample(uint32_t w, uint32_t h)
{
    Cpu c { w, h, {} };
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const float fx = (float(x) + 0.5f) / float(w), fy = (float(y) + 0.5f) / float(h);
            const float dx = (fx - 0.5f) * 2, dy = (fy - 0.5f) * 2;
            // The background is exactly the key that the keying rows of the test below set, so
            // those filters have something to remove.
            Rgb rgb { 40 / 255.0f, 200 / 255.0f, 45 / 255.0f };
            if (dx * dx / 0.25f + dy * dy / 0.5f < 1)
                rgb = { 0.9f - 0.6f * fx, 0.75f - 0.6f * fy, 0.6f + 0.2f * fx };
            // This comes after the ellipse and so covers its lower end. The band runs from nearly
            // black on the left to nearly white on the right, which gives the luminance key a
            // whole scale to work on.
            if (fy > 0.85f)
                rgb = { fx, fx, fx };
            const float a = (fx < 0.2f && fy < 0.3f) ? 0.5f : 1.0f;
            c.p.push_back(premultiplied(rgb, a));
        }
    return c;
}

// Each filter changes the picture, differently at its two settings, and never writes a
// NaN or an infinity. With VETREL2_CONTACT_SHEET set to a PNG path, the pictures are
// also laid out there over a checkerboard, one filter a row in the table's order: the
// source, then the two settings.
TEST_F(ColorFiltersGpuTest, EveryFilterChangesThePictureAtEitherSetting)
{
    constexpr uint32_t w = 192, h = 108;
    const Cpu in = sample(w, h);
    using Make = std::function<std::shared_ptr<Effect::EffectBase>(int setting)>;
    // The argument is the column, 0 or 1, and each factory builds a fresh filter for it. Items not
    // set here stay at their defaults.
    const std::vector<std::pair<std::string, Make>> rows = {
        { "色調補正",
            [](int s) {
                auto f = std::make_shared<Effect::ColorFilter>();
                f->brightness.setValue(s ? 70 : 120, 0);
                f->contrast.setValue(s ? 160 : 100, 0);
                f->hue.setValue(s ? 120 : 0, 0);
                f->saturation.setValue(s ? 200 : 40, 0);
                return f;
            } },
        { "色ずれ",
            [](int s) {
                auto f = std::make_shared<Effect::ColorShiftFilter>();
                f->width.setValue(s ? 10 : 4, 0);
                f->angle.setValue(s ? 45 : 90, 0);
                f->kind.value = s ? 4 : 0;
                return f;
            } },
        { "グラデーション",
            [](int s) {
                auto f = std::make_shared<Effect::GradationFilter>();
                setColour(f->startColor, 255, 60, 0);
                setColour(f->endColor, 0, 80, 255);
                f->width.setValue(s ? 60 : 150, 0);
                f->angle.setValue(s ? 0 : 90, 0);
                f->shape.value = s ? 1 : 0;
                f->blend.value = s ? 3 : 0;
                f->strength.setValue(s ? 100 : 60, 0);
                return f;
            } },
        { "単色化",
            [](int s) {
                auto f = std::make_shared<Effect::MonochromeFilter>();
                if (s)
                    setColour(f->color, 200, 150, 90);
                f->strength.setValue(s ? 80 : 100, 0);
                f->keepLuminance.value = s ? 0 : 1;
                return f;
            } },
        { "特定色域変換",
            [](int s) {
                auto f = std::make_shared<Effect::ColorChangeFilter>();
                setColour(f->before, 40, 200, 45);
                setColour(f->after, s ? 230 : 30, s ? 40 : 60, s ? 60 : 220);
                f->edge.setValue(s ? 3 : 0, 0);
                return f;
            } },
        { "クロマキー",
            [](int s) {
                auto f = std::make_shared<Effect::ChromaKeyFilter>();
                setColour(f->key, 40, 200, 45);
                f->edge.setValue(s ? 4 : 0, 0);
                f->colorCorrection.value = s;
                return f;
            } },
        { "ルミナンスキー",
            [](int s) {
                auto f = std::make_shared<Effect::LuminanceKeyFilter>();
                f->mode.value = s ? 4 : 0;
                f->reference.setValue(s ? 2500 : 1800, 0);
                f->range.setValue(s ? 300 : 600, 0);
                return f;
            } },
        { "カラーキー",
            [](int s) {
                auto f = std::make_shared<Effect::ColorKeyFilter>();
                setColour(f->key, 40, 200, 45);
                f->edge.setValue(s ? 6 : 0, 0);
                return f;
            } },
    };
    constexpr int cell = 220, label = 10;
    // Rows are 130 pixels apart and columns 220. The largest result is the colour shift of 10 at
    // 45 degrees, whose margin of 8 turns 192 x 108 into 208 x 124, so it still stays clear of its
    // neighbours. A filter that grows further needs larger cells.
    QImage sheet(label + 3 * cell, int(rows.size()) * 130 + 10, QImage::Format_RGB32);
    sheet.fill(QColor(48, 48, 48));
    const auto place = [&](const TestSupport::Image& image, int column, int row) {
        const int left = label + column * cell + (cell - int(image.width)) / 2;
        const int top = 10 + row * 130 + (120 - int(image.height)) / 2;
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x) {
                const Pixel p = image.at(x, y);
                const float checker = ((x / 8 + y / 8) % 2) ? 0.8f : 0.55f;
                // Pixels are premultiplied, so the checkerboard is added with weight 1 - alpha and
                // the colour is not multiplied again. The final 0.5 rounds to the nearest byte.
                const auto channel
                    = [&](float c) { return int(std::clamp(c + checker * (1 - p.a), 0.0f, 1.0f) * 255 + 0.5f); };
                sheet.setPixel(left + int(x), top + int(y), qRgb(channel(p.r), channel(p.g), channel(p.b)));
            }
    };
    int row = 0;
    for (const auto& [name, make] : rows) {
        SCOPED_TRACE(name);
        place(TestSupport::Image(w, h, in.p), 0, row);
        TestSupport::Image results[2];
        for (int setting = 0; setting < 2; ++setting) {
            // The source is uploaded anew for each setting, so one run cannot pass its changes on
            // to the next.
            results[setting] = read(*make(setting)->filterVideo(context, upload(in)));
            place(results[setting], setting + 1, row);
            // The flag gathers the whole image, so a bad result gives one failure for the setting
            // instead of one for each channel.
            bool finite = true;
            for (const Pixel& p : results[setting].pixels)
                for (int c = 0; c < 4; ++c)
                    finite = finite && std::isfinite(p[c]);
            EXPECT_TRUE(finite) << "setting " << setting;
        }
        const auto differs = [](const TestSupport::Image& a, const TestSupport::Image& b) {
            // A change of size counts as a difference, and has to be ruled out before the pixels
            // are compared by index.
            if (a.width != b.width || a.height != b.height)
                return true;
            for (size_t i = 0; i < a.pixels.size(); ++i)
                for (int c = 0; c < 4; ++c)
                    if (std::fabs(a.pixels[i][c] - b.pixels[i][c]) > 0.02f)
                        return true;
            return false;
        };
        const TestSupport::Image source(w, h, in.p);
        EXPECT_TRUE(differs(results[0], source));
        EXPECT_TRUE(differs(results[1], source));
        EXPECT_TRUE(differs(results[0], results[1]));
        ++row;
    }
    // The sheet is drawn on every run, but written just when the variable names a path; a path
    // that cannot be written fails the test.
    if (const char* path = std::getenv("VETREL2_CONTACT_SHEET")) {
        EXPECT_TRUE(sheet.save(path, "png")) << path;
    }
}

} // namespace
