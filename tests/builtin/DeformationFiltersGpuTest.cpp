// The ripple, polar, raster, noise and quake filters against the CPU's reading of their
// definitions: the samplers' filtering, the footprint averages and the noise lattice.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "builtin/FilterGpuFixture.h"
#include "builtin/common/RandomSequence.h"
#include "builtin/deformation/NoiseFilter.h"
#include "builtin/deformation/PolarFilter.h"
#include "builtin/deformation/QuakeFilter.h"
#include "builtin/deformation/RasterFilter.h"
#include "builtin/deformation/RippleFilter.h"
#include "media/NoiseTexture.h"

using TestSupport::Pixel;

namespace {

// Recomputes on the CPU, pixel by pixel, what the shaders should have drawn and compares that with
// the image read back from the GPU. Most tests loop over a table of settings, give them to a fresh
// filter and the shared context, run filterVideo, and pass a lambda with the expected pixel to
// imageMatches along with a tolerance. The ripple and polar checks sample through bilinear, and
// the noise checks go through noiseAt. The polar and noise expectations take their constants from
// the filter itself, so there it is the shader's use of them that is compared. The quake tests
// need no picture and check offsets alone.
constexpr double pi = std::numbers::pi;

class DeformationFiltersGpuTest : public TestSupport::FilterGpuFixture { };

// With border, texels beyond the picture are transparent on both axes. With mirrorAcross only x is
// reflected, and rows above or below stay transparent.
enum class Edge { border, mirrorAcross };

// A bilinear sample at (x, y) in pixels (texel centres at +0.5); texels outside are
// transparent, or across mirrored back in.
Pixel bilinear(const std::vector<Pixel>& s, uint32_t w, uint32_t h, double x, double y, Edge edge)
{
    // Moves texel centres onto whole numbers, so the floor is the left or upper neighbour and the
    // rest is the weight of the next one. For x = 3.25, sx is 2.75, giving 0.25 of texel 2 and
    // 0.75 of texel 3.
    const double sx = x - 0.5, sy = y - 0.5;
    const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
    const auto fx = static_cast<float>(sx - x0), fy = static_cast<float>(sy - y0);
    const auto texel = [&](int tx, int ty) -> Pixel {
        if (edge == Edge::mirrorAcross) {
            // The edge texel is repeated: -1 becomes 0, and w becomes w - 1. It reflects once
            // only, so -w - 1 becomes w and is then transparent by the test below.
            if (tx < 0)
                tx = -tx - 1;
            else if (tx >= static_cast<int>(w))
                tx = 2 * static_cast<int>(w) - tx - 1;
        }
        if (tx < 0 || ty < 0 || tx >= static_cast<int>(w) || ty >= static_cast<int>(h))
            return {};
        return s[static_cast<size_t>(ty) * w + static_cast<size_t>(tx)];
    };
    const Pixel top = plus(scaled(texel(x0, y0), 1 - fx), scaled(texel(x0 + 1, y0), fx));
    const Pixel below = plus(scaled(texel(x0, y0 + 1), 1 - fx), scaled(texel(x0 + 1, y0 + 1), fx));
    return plus(scaled(top, 1 - fy), scaled(below, fy));
}

TEST_F(DeformationFiltersGpuTest, RippleMovesPixelsAlongTheDrawnRings)
{
    constexpr uint32_t w = 24, h = 20;
    const auto source = pattern(w, h);
    struct Case {
        const char* name;
        double cx, cy, width, height, speed;
        int count, spacing, amplification, frame;
    };
    const Case cases[] = {
        { "endless", 0, 0, 3, 4, 150, 0, 0, 0, 15 },
        { "every-second-ring", 2.5, -1, 2, 6, 90, 0, 1, 0, 10 },
        { "three-rings", 0, 0, 2.5, -5, 60, 3, 0, 0, 12 },
        { "growing", -3, 2, 2, 5, 120, 0, 0, 3, 9 },
        { "fading", 0, 0, 2, 5, 120, 0, 0, -2, 9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::RippleFilter ripple;
        ripple.centreX.setValue(c.cx, 0);
        ripple.centreY.setValue(c.cy, 0);
        ripple.width.setValue(c.width, 0);
        ripple.height.setValue(c.height, 0);
        ripple.speed.setValue(c.speed, 0);
        ripple.count.value = c.count;
        ripple.spacing.value = c.spacing;
        ripple.amplification.value = c.amplification;
        context.frame = c.frame;
        auto result = ripple.filterVideo(context, image(source, w, h));
        const double centerX = w / 2.0 + c.cx, centerY = h / 2.0 + c.cy;
        // One ring is twice the width setting across, and mx turns pixels into rings. The offset
        // is how far the front has run at 30 frames a second: frame 15 at speed 150 gives 75
        // pixels.
        const double mx = 1 / (2 * c.width), my = c.height / 2, offset = c.frame / 30.0 * c.speed;
        // Count and amplification are given in drawn rings but compared with ring numbers that
        // include the skipped ones, hence the factor. A spacing of 1 makes the interval 2, so only
        // even numbers are drawn.
        const int interval = c.spacing + 1, rippleNum = interval * c.count, amplifier = interval * c.amplification;
        EXPECT_TRUE(TestSupport::imageMatches(
            c.name, read(*result),
            [&](uint32_t x, uint32_t y) {
                const double px = x + 0.5, py = y + 0.5, vx = px - centerX, vy = py - centerY;
                const double r = std::hypot(vx, vy);
                const Pixel unchanged = source[y * w + x];
                // The centre has no direction to move along, and k below divides by r.
                if (r <= 0)
                    return unchanged;
                // Rings are numbered inwards from the front, so n is negative ahead of it. Those
                // pixels are held still only when a count is set; with a count of 0 the rings have
                // no limit on either side.
                const double u = offset - r;
                const auto n = static_cast<int>(std::floor(u * mx));
                if ((rippleNum > 0 && (n < 0 || n >= rippleNum)) || n % interval != 0)
                    return unchanged;
                // The cosine term runs from 0 at the ring's edges to -2 at its middle, so the
                // sample lies up to the height setting nearer the centre. A height of 4 gives -2 ×
                // 2 = -4 pixels. Dividing by r makes the vector to the centre a unit step.
                double k = (std::cos(2 * pi * (u * mx - n)) - 1) * my / r;
                // An amplification of 3 scales rings 0, 1 and 2 by 0, 1/3 and 2/3 and leaves later
                // ones at full strength. With -2, ring 0 gets -1 and ring 1 gets -0.5, which turns
                // the direction round, and from ring 2 on nothing moves.
                if (amplifier > 0 && n < amplifier)
                    k *= static_cast<double>(n) / amplifier;
                else if (amplifier < 0 && n < -amplifier)
                    k *= static_cast<double>(n) / -amplifier - 1;
                else if (amplifier < 0)
                    k = 0;
                return bilinear(source, w, h, px + vx * k, py + vy * k, Edge::border);
            },
            1e-2f));
    }
}

TEST_F(DeformationFiltersGpuTest, PolarMakesASquareOfTheDiscsDiameter)
{
    Effect::PolarFilter polar;
    // Starts away from zero so that the check at the end proves the filter resets it.
    context.drawRecord.cx = 5;
    auto result = polar.filterVideo(context, std::make_unique<Media::ResourceBuffer>(200, 100));
    EXPECT_EQ(result->width, 191u);
    EXPECT_EQ(result->height, 191u);
    EXPECT_EQ(context.drawRecord.cx, 0);
}

TEST_F(DeformationFiltersGpuTest, PolarWrapsTheImageRoundTheCentreAveragingItsFootprint)
{
    constexpr uint32_t w = 16, h = 10;
    const auto source = pattern(w, h);
    struct Case {
        double centre, zoom, rotation, swirl;
    };
    const Case cases[] = { { 0, 100, 0, 0 }, { 4, 150, -30, 0 }, { 2, 100, 45, 0.5 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre << " " << c.zoom << " " << c.rotation << " " << c.swirl);
        Effect::PolarFilter polar;
        polar.centreWidth.setValue(c.centre, 0);
        polar.zoom.setValue(c.zoom, 0);
        polar.rotation.setValue(c.rotation, 0);
        polar.swirl.setValue(c.swirl, 0);
        const auto k = polar.constantsFor(context, w, h);
        auto result = polar.filterVideo(context, image(source, w, h));
        // A point beyond the picture is transparent as a whole, before any filtering. Within half
        // a texel of the left or right side the mirror supplies the missing neighbour, while at
        // the top and bottom the sample fades into transparency.
        const auto tap = [&](double x, double y) {
            if (x < 0 || y < 0 || x > w || y > h)
                return Pixel {};
            return bilinear(source, w, h, x, y, Edge::mirrorAcross);
        };
        EXPECT_TRUE(TestSupport::imageMatches(
            "polar", read(*result),
            [&](uint32_t ox, uint32_t oy) {
                const double dx = ox + 0.5 - k.rsize, dy = oy + 0.5 - k.rsize;
                const double r = std::hypot(dx, dy);
                double x = (k.pix + k.pia * (k.rsize - r) - std::atan2(dy, dx)) * k.kx;
                // Brings x into the range from 0 to w, since the angle runs round the circle: with
                // w = 16, -3 becomes 13.
                x -= std::floor(x / w) * w;
                const double y = r * k.ky - k.offset;
                // The length of source row that one output pixel covers. It grows towards the
                // centre, where a small circle holds the whole row, and the lower bound of 1 on r
                // keeps it finite there.
                const double s = k.kx / std::max(r, 1.0) * std::sqrt(2.0) + k.pio;
                if (std::abs(s) < 1.05)
                    return tap(x, y);
                // One tap for about two source pixels, at least 2 and at most 16: a footprint of 5
                // gives 4 taps, and from 29 on the number stays at 16.
                const int n = static_cast<int>(std::min(std::abs(s) * 0.5 + 1.5, 16.0));
                Pixel sum {};
                for (int i = 0; i < n; ++i) {
                    // Taps sit in the middle of n equal parts of the footprint, which is centred
                    // on x. Those that leave the picture are folded back at its sides, and each is
                    // taken on two rows half a pixel apart, hence the division by 2n.
                    double tx = x - s / 2 + s / n * (i + 0.5);
                    tx = tx < 0 ? -tx : tx > w ? 2.0 * w - tx : tx;
                    sum = plus(sum, plus(tap(tx, y - 0.25), tap(tx, y + 0.25)));
                }
                return scaled(sum, 1.0f / static_cast<float>(2 * n));
            },
            2e-2f));
    }
}

TEST_F(DeformationFiltersGpuTest, RasterShiftsRowsByTheWaveAveragingTheNeighbourShifts)
{
    constexpr uint32_t w = 12, h = 9;
    const auto source = pattern(w, h);
    const auto table = Resource::NoiseTexture::randomValues();
    struct Case {
        const char* name;
        double amplitude, wavelength, period;
        bool vertical, random, keep;
        int frame;
    };
    const Case cases[] = {
        { "horizontal", 3, 6, 1, false, false, false, 0 },
        { "vertical-scrolled", 2, 5, 0.5, true, false, false, 20 },
        { "kept-size", 4, 7, -1, false, false, true, 7 },
        { "random", 3, 4, 1, false, true, false, 3 },
        { "random-vertical", 5, 3, 2, true, true, true, 11 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::RasterFilter raster;
        raster.amplitude.setValue(c.amplitude, 0);
        raster.wavelength.setValue(c.wavelength, 0);
        raster.period.setValue(c.period, 0);
        raster.vertical.value = c.vertical;
        raster.randomAmplitude.value = c.random;
        context.keepSize = c.keep;
        context.frame = c.frame;
        auto result = raster.filterVideo(context, image(source, w, h));
        // The settings are cut to whole pixels. Unless the size is kept, the picture grows by the
        // amplitude on both sides along the shift: amplitude 3 makes a width of 12 into 18.
        const int h1 = static_cast<int>(c.amplitude), h2 = static_cast<int>(c.wavelength);
        const int grow = c.keep ? 0 : 2 * h1;
        ASSERT_EQ(result->width, w + (c.vertical ? 0 : grow));
        ASSERT_EQ(result->height, h + (c.vertical ? grow : 0));
        const int n = static_cast<int>(c.vertical ? w : h);
        // The first term scrolls the wave with time. The rest puts a zero of the unscrolled wave
        // at the middle row and adds whole wavelengths so the argument starts positive: 9 rows and
        // wavelength 6 give 12 - 4.5 = 7.5, and row 4.5 lands on 12.
        const auto cycle = static_cast<float>(c.period * h2 * c.frame / 30.0 + (n / h2 + 1) * h2 - n / 2.0);
        const float perRange = static_cast<float>(2 * pi / h2), divide = 1.0f / static_cast<float>(h2);
        // Coordinates wrap upwards at 256, but negative ones read as 0 instead of wrapping.
        const auto amplitudeAt = [&](int x, int y) {
            return x < 0 || y < 0 ? 0.0f : table[static_cast<size_t>(y % 256) * 256 + static_cast<size_t>(x % 256)];
        };
        const auto d = [&](float row) {
            if (!c.random)
                return std::sin((row + cycle) * perRange);
            // Three phases scroll at full, half and quarter speed, and each is used in three
            // octaves. They walk the table along a row, down a column and along a diagonal, so
            // their amplitudes differ.
            const float t[3] = { row + cycle, row + cycle / 2, row + cycle / 4 };
            float sum = 0;
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < 3; ++j) {
                    const float octave = static_cast<float>(1 << k);
                    const int i = static_cast<int>(octave * t[j] * divide);
                    const float a = j == 0 ? amplitudeAt(i + 1 + k, 1 + k)
                        : j == 1           ? amplitudeAt(7 + k, i + 7 + k)
                                           : amplitudeAt(i + 13 + k, i + 13 + k);
                    // The nine weights add up to 1: the powers of two sum to 1.75 × 1.75 = 49/16,
                    // which the factor 16/49 cancels.
                    sum += 16.0f / (49.0f * static_cast<float>(1 << (j + k))) * a * std::sin(octave * t[j] * perRange);
                }
            return sum;
        };
        EXPECT_TRUE(TestSupport::imageMatches(
            c.name, read(*result),
            [&](uint32_t x, uint32_t y) {
                const int along = static_cast<int>(c.vertical ? y : x), row = static_cast<int>(c.vertical ? x : y);
                // The shifts of the rows on either side bound the run of source pixels to average,
                // which smooths the steps between rows. With shifts of 0.5 and 1 and amplitude 3,
                // a is 2 and b is 3, so two pixels are averaged.
                const float before = d(static_cast<float>(row - 1)), after = d(static_cast<float>(row + 1));
                const int a = static_cast<int>(std::min(before, after) * h1 + 0.5f);
                const int b = static_cast<int>(std::max(before, after) * h1 + 0.5f);
                Pixel sum {};
                for (int i = a; i <= b; ++i) {
                    // In a grown picture the source begins h1 pixels in, which is taken off here;
                    // with the size kept the two terms cancel.
                    const int p = along + (c.keep ? h1 : 0) - h1 + i;
                    if (p >= 0 && p < static_cast<int>(c.vertical ? h : w))
                        sum = plus(sum,
                            c.vertical ? source[static_cast<size_t>(p) * w + x]
                                       : source[y * w + static_cast<size_t>(p)]);
                }
                // Positions outside the source add nothing but still count in the divisor, so the
                // edges fade out instead of ending hard.
                return scaled(sum, 1.0f / static_cast<float>(b - a + 1));
            },
            1e-2f));
    }
}

TEST_F(DeformationFiltersGpuTest, RasterOfNoWidthReturnsTheImage)
{
    Effect::RasterFilter raster;
    raster.amplitude.setValue(0, 0);
    EXPECT_TRUE(passesTheImage(raster, image(pattern(4, 4), 4, 4)));
}

// The noise value of the definition at integer pixel q.
double noiseAt(const Effect::NoiseFilter::Constants& c, double qx, double qy)
{
    // Both tables are 256 by 256 and fetched once. The first feeds the lattice noise, the second
    // only type 3.
    static const auto table = Resource::NoiseTexture::noiseValues();
    static const auto second = Resource::NoiseTexture::randomValues();
    const double px = qx * c.cycle[0] + c.offset[0], py = qy * c.cycle[1] + c.offset[1];
    // The mask also wraps negative coordinates: -1 reads texel 255.
    const auto at = [](const std::vector<float>& t, int x, int y) {
        return static_cast<double>(t[static_cast<size_t>(y & 255) * 256 + static_cast<size_t>(x & 255)]);
    };
    if (c.type == 3) {
        // Type 3 has no octaves: it blends two samples of one table, taken at diagonal shifts that
        // change with whole steps of z. With accelerate at 0.25, z is 2.5, so the shifts are 158
        // and 237 and each layer counts half. The limit is subtracted without being stretched by
        // limitRatio.
        const double z = c.accelerate * 10.0, z0 = std::floor(z), t = z - z0;
        const auto layer = [&](double shift) {
            // The wrapping bilinear sample at (p + shift + 0.5) / 256 in texels.
            const double sx = px + shift, sy = py + shift;
            const double fx0 = std::floor(sx), fy0 = std::floor(sy);
            const double fx = sx - fx0, fy = sy - fy0;
            const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
            return (at(second, x0, y0) * (1 - fx) + at(second, x0 + 1, y0) * fx) * (1 - fy)
                + (at(second, x0, y0 + 1) * (1 - fx) + at(second, x0 + 1, y0 + 1) * fx) * fy;
        };
        const double a = layer(79 * z0), b = layer(79 * (z0 + 1));
        return std::clamp(a + (b - a) * t - c.limit, 0.0, 1.0);
    }
    // Value noise in three dimensions from a flat table: a step in z is a diagonal shift by 79
    // texels. The cosine weights flatten the blend at the lattice points, so a quarter of the way
    // between two of them the next one weighs about 0.146 instead of 0.25.
    const auto lattice = [&](double x, double y, double z) {
        const double bx = std::floor(x), by = std::floor(y), bz = std::floor(z);
        const int ix = static_cast<int>(bx), iy = static_cast<int>(by), iz = static_cast<int>(bz);
        const double wx = (1 - std::cos(pi * (x - bx))) / 2, wy = (1 - std::cos(pi * (y - by))) / 2;
        const double wz = (1 - std::cos(pi * (z - bz))) / 2;
        double v[2];
        for (int k = 0; k < 2; ++k) {
            const int shift = 79 * (iz + k);
            const double b0 = at(table, ix + shift, iy + shift) * (1 - wx) + at(table, ix + 1 + shift, iy + shift) * wx;
            const double b1
                = at(table, ix + shift, iy + 1 + shift) * (1 - wx) + at(table, ix + 1 + shift, iy + 1 + shift) * wx;
            v[k] = b0 * (1 - wy) + b1 * wy;
        }
        return v[0] * (1 - wz) + v[1] * wz;
    };
    double x = px, y = py, z = c.accelerate, s = 0;
    // Coordinates halve from one octave to the next while the sum so far is halved too. The first
    // and finest octave ends with a weight of 1/32 and the last and coarsest with 1. Types 0 and 5
    // add signed values, the others absolute ones.
    for (int octave = 0; octave < 6; ++octave) {
        const double l = lattice(x, y, z);
        s = s * 0.5 + ((c.type == 0 || c.type == 5) ? l : std::abs(l));
        x = x * 0.5 + c.step[0];
        y = y * 0.5 + c.step[1];
        z = z * 0.5 + c.step[2];
    }
    const double n = c.type == 0 ? s + 0.5
        : c.type == 1            ? 1 - 2 * s
        : c.type == 2            ? 2 * s
        : c.type == 4            ? std::sin(4 * pi * (0.5 - s + px / 256)) * 0.5 + 0.5
                                 : std::sin(2 * pi * std::sin(8 * pi * s)) * 0.5 + 0.5;
    // Values below the limit are cut to 0, and what remains is scaled by limitRatio and held
    // within 0 and 1.
    return std::clamp((n - c.limit) * c.limitRatio, 0.0, 1.0);
}

TEST_F(DeformationFiltersGpuTest, NoiseMultipliesTheImageByTheLatticeNoise)
{
    constexpr uint32_t w = 16, h = 12;
    const auto source = pattern(w, h);
    struct Case {
        int type, blend;
        double strength, threshold, cycle, speed, change;
        int seed, frame;
    };
    const Case cases[] = {
        { 0, 0, 100, 0, 1, 0, 0, 0, 0 },
        { 1, 1, 60, 20, 0.5, 10, 2, 3, 12 },
        { 2, 0, 150, 10, 2, -5, 1, 7, 5 },
        { 3, 0, 100, 5, 1.5, 3, 4, 1, 9 },
        { 4, 1, 100, 0, 0.75, 0, 0, 42, 0 },
        { 5, 0, 80, 30, 3, 20, 8, 99, 30 },
        // Hundreds of lattice cells across the image: every octave wraps around its table.
        { 0, 0, 100, 0, 20, 0, 5, 3, 40 },
        { 5, 1, 100, 10, 17, 7, 3, 11, 21 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " blend " << c.blend);
        Effect::NoiseFilter filter;
        filter.noiseType.value = c.type;
        filter.blend.value = c.blend;
        filter.strength.setValue(c.strength, 0);
        filter.threshold.setValue(c.threshold, 0);
        filter.cycleX.setValue(c.cycle, 0);
        // The axes get different cycles and opposite speeds, so a mix-up of x and y would show in
        // the pixels.
        filter.cycleY.setValue(c.cycle * 1.5, 0);
        filter.speedX.setValue(c.speed, 0);
        filter.speedY.setValue(-c.speed, 0);
        filter.changeSpeed.setValue(c.change, 0);
        filter.seed.value = c.seed;
        context.frame = c.frame;
        const auto k = filter.constantsFor(context, w, h);
        auto result = filter.filterVideo(context, image(source, w, h));
        const double level = c.strength / 100;
        EXPECT_TRUE(TestSupport::imageMatches(
            "noise-" + std::to_string(c.type), read(*result),
            [&](uint32_t x, uint32_t y) {
                const double n = noiseAt(k, x, y);
                // Up to 100 the strength fades from no effect to the plain noise: 60 with n = 0.5
                // gives 0.7. Above 100 the noise itself is dimmed: 150 gives 0.5 × 0.5 = 0.25.
                // Both forms give n at exactly 100, so there is no jump.
                const auto a = static_cast<float>(level > 1 ? (2 - level) * n : 1 - level * (1 - n));
                const Pixel s = source[y * w + x];
                return c.blend == 0 ? scaled(s, a) : Pixel { s.r * a, s.g * a, s.b * a, s.a };
            },
            2e-2f));
    }
}

// Fields are kept between frames: a kept one may serve only a frame whose field is the same.
TEST_F(DeformationFiltersGpuTest, NoiseFieldsAreReusedOnlyWhereTheyAreTheSame)
{
    constexpr uint32_t w = 10, h = 8;
    const auto source = pattern(w, h);
    Effect::NoiseFilter moving, changing, still;
    moving.speedX.setValue(15, 0);
    changing.changeSpeed.setValue(4, 0);
    changing.noiseType.value = 2;
    still.seed.value = 9;
    still.threshold.setValue(25, 0);
    // The common resource has to exist on this instance before the others take it over.
    still.createCommonResource();
    // One shared set of kept fields, as instances of one prototype have.
    moving.shareResource(still);
    changing.shareResource(still);
    struct Step {
        Effect::NoiseFilter* filter;
        const char* name;
        int frame;
        uint32_t width;
    };
    // The order matters: it goes back to earlier frames after other fields were made, swaps
    // filters at the same frame, moves a still field to another frame and then narrows the
    // picture. A field kept under too loose a match would show wrong pixels in one of these steps.
    const Step steps[] = { { &moving, "moving", 3, w }, { &moving, "moving", 4, w }, { &moving, "moving", 3, w },
        { &changing, "changing", 3, w }, { &changing, "changing", 5, w }, { &still, "still", 3, w },
        { &still, "still", 8, w }, { &still, "still narrower", 8, w - 3 }, { &changing, "changing", 3, w },
        { &moving, "moving", 4, w } };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.name << " frame " << step.frame);
        context.frame = step.frame;
        std::vector<Pixel> input(source);
        // Keeps the left columns of each row, packed to the new width, so the expectation below
        // indexes with step.width and not w.
        if (step.width != w) {
            input.clear();
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < step.width; ++x)
                    input.push_back(source[y * w + x]);
        }
        const auto k = step.filter->constantsFor(context, step.width, h);
        auto result = step.filter->filterVideo(context, image(input, step.width, h));
        EXPECT_TRUE(TestSupport::imageMatches(
            step.name, read(*result),
            [&](uint32_t x, uint32_t y) {
                // Strength and blend are left at their defaults here, for which the factor is the
                // noise value itself, on colour and alpha alike.
                return scaled(input[y * step.width + x], static_cast<float>(noiseAt(k, x, y)));
            },
            2e-2f));
    }
}

TEST_F(DeformationFiltersGpuTest, NoiseAtFullCutClearsOrDarkensAndSeedsOnlyShiftTheField)
{
    constexpr uint32_t w = 6, h = 4;
    const auto source = pattern(w, h);
    for (const int blend : { 0, 1 }) {
        Effect::NoiseFilter filter;
        filter.blend.value = blend;
        // A full cut brings the noise down to 0 everywhere. Blend 0 then clears the pixel, alpha
        // included, while blend 1 leaves black with the source's alpha.
        filter.threshold.setValue(100, 0);
        auto result = filter.filterVideo(context, image(source, w, h));
        EXPECT_TRUE(TestSupport::imageMatches(
            "noise-cut", read(*result),
            [&](uint32_t x, uint32_t y) {
                return blend == 0 ? Pixel {} : Pixel { 0, 0, 0, source[y * w + x].a };
            },
            1e-3f));
    }
    Effect::NoiseFilter a, b;
    b.seed.value = 5;
    const auto ka = a.constantsFor(context, w, h), kb = b.constantsFor(context, w, h);
    // The seed is the sequence's key, and the first two draws, in this order, place the field in x
    // and y. They are scaled by 256, the side of the table.
    Effect::RandomSequence sequence(0, 5);
    const float r1 = sequence.next(), r2 = sequence.next();
    Effect::RandomSequence none(0, 0);
    const float n1 = none.next(), n2 = none.next();
    EXPECT_NEAR(kb.offset[0] - ka.offset[0], 256 * (r1 - n1), 1e-3);
    EXPECT_NEAR(kb.offset[1] - ka.offset[1], 256 * (r2 - n2), 1e-3);
}

TEST(QuakeFilter, ShakesBySineHalfWavesWithRandomStrengthsPerPeriod)
{
    Effect::ObjectFrames frames;
    frames.start = 10;
    frames.end = 70;
    Effect::VideoContext context;
    context.object = &frames;
    context.layerIndex = 2;
    context.drawIndex = 1;
    // Packs the object's end, layer and start and the draw index into one number: 70, 2, 10 and 1
    // give 4598273. It is cut to 32 signed bits before widening, so large values can turn
    // negative.
    const int64_t key = static_cast<int32_t>(((((70u << 4) ^ 2u) << 4) ^ 10u) << 8 ^ 1u);
    EXPECT_EQ(Effect::QuakeFilter::keyOf(context), key);
    struct Case {
        int period;
        bool random, complex;
        int frame;
    };
    const Case cases[] = { { 1, false, false, 13 }, { 3, false, false, 14 }, { 3, true, false, 14 },
        { 3, true, false, 18 }, { 1, true, false, 11 }, { 4, true, true, 15 }, { 5, false, true, 17 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << (c.random ? " random" : "") << (c.complex ? " complex" : "")
                                        << " frame " << c.frame);
        Effect::QuakeFilter quake;
        quake.x.setValue(10, 0);
        quake.y.setValue(-20, 0);
        quake.z.setValue(5, 0);
        quake.period.setValue(c.period, 0);
        quake.randomStrength.value = c.random;
        quake.complex.value = c.complex;
        context.frame = c.frame;
        double ex = 0, ey = 0, ez = 0, weight = 1;
        // Complex shaking adds octaves with half the period and half the weight until the period
        // reaches 0 by whole division: 5 gives periods 5, 2 and 1 with weights 1, 0.5 and 0.25.
        // Without it the loop stops after the first.
        for (int p = c.period, octave = 0; p >= 1; p /= 2, ++octave, weight /= 2) {
            const double tau = static_cast<double>(c.frame - 10) / p;
            const int n = static_cast<int>(std::floor(tau));
            // Time counts from the object's start at frame 10, and odd half-waves swing the other
            // way. Frame 14 with period 3 gives tau 1.33, n = 1 and a phase of 4/3 pi, so x is 10
            // × -0.866.
            const double phase = (tau - n) * pi + (n % 2 ? pi : 0);
            if (!c.random) {
                ex += 10 * std::sin(phase) * weight;
                ey += -20 * std::sin(phase) * weight;
                ez += 5 * std::sin(phase) * weight;
            } else {
                // With a period of 1 a whole frame always falls on a boundary, where the sine is
                // 0, so the cosine is used to give a full swing.
                const double e = (p == 1 ? std::cos(phase) : std::sin(phase)) * weight;
                // Each half-wave and octave has its own sequence, and the draws must stay in the
                // order x, y, z to match the filter's.
                Effect::RandomSequence sequence(n + 3571 * octave, key);
                ex += sequence.next() * e * 10;
                ey += sequence.next() * e * -20;
                ez += sequence.next() * e * 5;
            }
            if (!c.complex)
                break;
        }
        const auto offset = quake.offsetAt(context);
        EXPECT_NEAR(offset.x, ex, 1e-9);
        EXPECT_NEAR(offset.y, ey, 1e-9);
        EXPECT_NEAR(offset.z, ez, 1e-9);
        // The context is shared by the cases, so the record is zeroed to hold this call's offset
        // alone. The null image shows that the shake goes into the draw record and needs no
        // picture.
        context.drawRecord = {};
        auto none = quake.filterVideo(context, nullptr);
        EXPECT_FLOAT_EQ(context.drawRecord.x, static_cast<float>(ex));
    }
}

TEST(QuakeFilter, HoldsStillAtThePeriodBoundaries)
{
    Effect::ObjectFrames frames;
    frames.end = 30;
    Effect::VideoContext context;
    context.object = &frames;
    Effect::QuakeFilter quake;
    quake.period.setValue(3, 0);
    for (const int frame : { 0, 3, 6, 9 }) {
        context.frame = frame;
        const auto offset = quake.offsetAt(context);
        EXPECT_NEAR(offset.x, 0, 1e-9);
        EXPECT_NEAR(offset.y, 0, 1e-9);
    }
    // Between boundaries the default strength must move x, which proves the zeros above come from
    // the phase and not from a strength of zero.
    context.frame = 1;
    EXPECT_GT(std::abs(quake.offsetAt(context).x), 0);
}

} // namespace
