// The light and decoration filters on the GPU against their definitions computed on the
// CPU: edges, bevel, border (direct and on the reduced image), drop shadow, frame line,
// light, glow, bloom, diffused light and flash, with their sizes, drawing centres and
// the edge cases as rows.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "builtin/FilterGpuFixture.h"
#include "builtin/InstalledCaches.h"
#include "builtin/blur/BloomFilter.h"
#include "builtin/blur/BlurFilter.h"
#include "builtin/blur/DiffusionFilter.h"
#include "builtin/blur/FlashFilter.h"
#include "builtin/blur/GlowFilter.h"
#include "builtin/blur/LightFilter.h"
#include "builtin/color/EdgeFilter.h"
#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "builtin/common/MediaFileAccess.h"
#include "builtin/decoration/BevelFilter.h"
#include "builtin/decoration/BorderFilter.h"
#include "builtin/decoration/DropShadowFilter.h"
#include "builtin/decoration/FrameLineFilter.h"
#include "builtin/deformation/ImageComposite.h"
#include "effect/context/VideoContext.h"
#include "effect/core/EffectEvent.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/ConstantBytes.h"
#include "media/GpuMediaTest.h"
#include "media/PixelShader.h"
#include "media/ResourceBuffer.h"
#include "media/ShaderSet.h"
#include "render/CacheService.h"
#include "support/GpuPixels.h"
#include "support/LogCapture.h"
#include "support/StillImageFile.h"
#include "support/TempFolder.h"

using TestSupport::Pixel;
using Cpu = TestSupport::CpuImage;

namespace {

constexpr float tolerance = 4e-3f;

float saturate(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Eases a ramp in and out, mapping 0 to 0, 0.5 to 0.5 and 1 to 1, with 0.25 giving 0.15625. It
// does not clamp, so t has to lie within 0 to 1 already.
float smooth(float t) { return t * t * (3 - 2 * t); }

// Blends of the blend list: s the drawn pixel, d the target's.
enum class Blend { over, additive, addOver, tint, fade, lightOnOpaque, none };
// Pixels hold colour already multiplied by alpha, which is why over scales only d. Nothing is
// clamped: the adding modes may carry a colour above its alpha or above 1, as the reference images
// need for strong light.
Pixel blend(Blend mode, const Pixel& s, const Pixel& d)
{
    Pixel r;
    for (int c = 0; c < 4; ++c) {
        const bool alpha = c == 3;
        switch (mode) {
        case Blend::over:
            r[c] = s[c] + d[c] * (1 - s.a);
            break;
        case Blend::additive:
            r[c] = alpha ? s[c] + d[c] * (1 - s.a) : s[c] + d[c];
            break;
        case Blend::addOver:
            // Multiplied out, this alpha is s + d - s * d, the same as in additive, and the
            // colours add in both. The two modes therefore agree apart from rounding.
            r[c] = alpha ? s[c] * (1 - d.a) + d[c] : s[c] + d[c];
            break;
        case Blend::tint:
            // The target's colour drops out and only its coverage stays, so an alpha of 0.5 on
            // both sides gives 0.25.
            r[c] = s[c] * d.a;
            break;
        case Blend::fade:
            // Only the drawn pixel's alpha counts here; its colour is ignored and the target is
            // scaled as a whole.
            r[c] = d[c] * s.a;
            break;
        case Blend::lightOnOpaque:
            // Light lands in proportion to what the target covers, and the target's alpha stays,
            // so transparent pixels stay dark and the outline does not change.
            r[c] = alpha ? d[c] : s[c] * d.a + d[c];
            break;
        case Blend::none:
            r[c] = s[c];
            break;
        }
    }
    return r;
}

// Draws image onto target with its corner at (x, y), the target's pixels outside it
// blended with transparent black (as a full-target draw does).
void place(Cpu& target, const Cpu& image, int x, int y, Blend mode)
{
    // The loop covers the whole target, not just the image's rectangle. With none this clears what
    // lies outside the image, and tint and fade empty it too, so a copy has to come before other
    // layers are placed.
    for (int ty = 0; ty < int(target.h); ++ty)
        for (int tx = 0; tx < int(target.w); ++tx)
            target.ref(tx, ty) = blend(mode, image.at(tx - x, ty - y), target.at(tx, ty));
}

void placeCentred(Cpu& target, const Cpu& image, Blend mode)
{
    // The division cuts toward zero. An image 13 wide in a target 20 wide starts at 3, and one
    // wider than the target gets a negative corner and is cropped on both sides.
    place(target, image, (int(target.w) - int(image.w)) / 2, (int(target.h) - int(image.h)) / 2, mode);
}

// One box pass of radius r: growing (the image widens by 2r) or with transparent edges.
Cpu boxPass(const Cpu& in, int r, bool grow, bool vertical)
{
    // blur relies on this: a range of 1 splits into radii 1 and 0, and the second pair of passes
    // then hands the image through unchanged.
    if (r <= 0)
        return in;
    // Only the axis being summed grows, so a vertical and a horizontal pass are both needed to
    // widen the image on all sides.
    const int gx = grow && !vertical ? 2 * r : 0, gy = grow && vertical ? 2 * r : 0;
    Cpu out = Cpu::blank(in.w + uint32_t(gx), in.h + uint32_t(gy));
    for (int y = 0; y < int(out.h); ++y)
        for (int x = 0; x < int(out.w); ++x) {
            Pixel sum {};
            // When growing, output texel 0 is centred r before the input. For r = 2 it covers -4
            // to 0 and just touches the first input texel, so no part of the spread is cut off.
            const int cx = x - gx / 2, cy = y - gy / 2;
            for (int i = -r; i <= r; ++i)
                sum = plus(sum, vertical ? in.at(cx, cy + i) : in.at(cx + i, cy));
            // The divisor is the full window even where part of it lies outside, so the image
            // fades toward its edges instead of keeping its brightness there.
            out.ref(x, y) = scaled(sum, 1.0f / float(2 * r + 1));
        }
    return out;
}

// The shared blur: two passes per axis of half the range each.
Cpu blur(const Cpu& in, int r, bool grow)
{
    // The two radii add up to r whether it is odd or even: 5 splits into 3 and 2. A growing blur
    // therefore widens the image by exactly 2r, which the callers' canvas sizes count on.
    Cpu out = boxPass(in, (r + 1) / 2, grow, true);
    out = boxPass(out, (r + 1) / 2, grow, false);
    out = boxPass(out, r / 2, grow, true);
    return boxPass(out, r / 2, grow, false);
}

// One box per axis at the full radius: it grows as much as blur does for the same r, but with a
// plainer falloff.
Cpu blurOnce(const Cpu& in, int r, bool grow) { return boxPass(boxPass(in, r, grow, true), r, grow, false); }

// The Rec. 601 brightness weights. They are applied to colour multiplied by alpha, so a
// half-transparent white counts as 0.5.
float luma(const Pixel& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// The resource set's light extraction.
Cpu lightOf(const Cpu& in, float threshold, float ratio, float limit)
{
    Cpu out = Cpu::blank(in.w, in.h);
    for (size_t i = 0; i < in.p.size(); ++i) {
        const Pixel& c = in.p[i];
        // The excess over the threshold becomes a gain on the pixel's own colour. With threshold
        // 0.4 and ratio 12.8, a grey of 0.5 gives k = 1.28, so colour 0.64 and an alpha held at 1;
        // limit caps only the colours.
        const float k = std::max(luma(c) - threshold, 0.0f) * ratio;
        out.p[i] = { std::min(c.r * k, limit), std::min(c.g * k, limit), std::min(c.b * k, limit), std::min(k, 1.0f) };
    }
    return out;
}

// Takes the gradient over a 3 x 3 neighbourhood, turns it into one magnitude by mode (0
// brightness, 1 alpha, otherwise brightness plus two colour-difference axes) and paints colour by
// how far that passes limit.
Cpu edges(const Cpu& in, int mode, float ratio, float limit, Pixel colour)
{
    Cpu out = Cpu::blank(in.w, in.h);
    // The weighted channels are summed before the length is taken, so opposite changes in two
    // channels can cancel. Mode 2 adds two colour-difference axes, which catch edges between
    // colours of equal brightness.
    const auto magnitude = [](const std::array<float, 3>& weights, const Pixel& gx, const Pixel& gy) {
        const float x = weights[0] * gx.r + weights[1] * gx.g + weights[2] * gx.b;
        const float y = weights[0] * gy.r + weights[1] * gy.g + weights[2] * gy.b;
        return std::hypot(x, y);
    };
    for (int y = 0; y < int(in.h); ++y)
        for (int x = 0; x < int(in.w); ++x) {
            Pixel gx {}, gy {};
            for (int i = -1; i <= 1; ++i) {
                // Clamped reads repeat the border texels, so the picture's own rim does not count
                // as an edge. The three differences are summed and not averaged: a clean step from
                // 0 to 1 gives 3.
                gx = plus(gx, plus(in.clamped(x + 1, y + i), scaled(in.clamped(x - 1, y + i), -1)));
                gy = plus(gy, plus(in.clamped(x + i, y + 1), scaled(in.clamped(x + i, y - 1), -1)));
            }
            float m = 0;
            if (mode == 0)
                m = magnitude({ 0.299f, 0.587f, 0.114f }, gx, gy);
            else if (mode == 1)
                m = std::hypot(gx.a, gy.a);
            else
                m = magnitude({ 0.299f, 0.587f, 0.114f }, gx, gy) + magnitude({ -0.169f, -0.331f, 0.5f }, gx, gy)
                    + magnitude({ 0.5f, -0.419f, -0.081f }, gx, gy);
            // The source alpha keeps the lines inside the object. A threshold of -20 makes limit
            // -0.2, so at strength 80 even a flat opaque area shows 0.2 * 0.8 = 0.16 of the
            // colour.
            out.ref(x, y) = scaled(colour, in.at(x, y).a * saturate((m - limit) * ratio));
        }
    return out;
}

// Compares the alpha met along the light direction with the alpha met the opposite way. Deep
// inside the object the two cancel, so only pixels within n steps of an edge are shaded.
Cpu bevel(const Cpu& in, int n, float height, float degrees)
{
    // Degrees to radians with the sign turned, since y grows downward. Angle 0 points straight
    // down, and 45 points down and to the left.
    const float a = degrees * -0.017453292f;
    // Dividing by n keeps the strength independent of the number of samples: t can reach n at
    // most, so the colour shifts by no more than height / 2.
    const float sx = std::sin(a), sy = std::cos(a), depth = height * 0.5f / float(n);
    Cpu out = Cpu::blank(in.w, in.h);
    for (int y = 0; y < int(in.h); ++y)
        for (int x = 0; x < int(in.w); ++x) {
            const Pixel c = in.at(x, y);
            // Leaves nearly transparent pixels alone; the shading below divides by alpha and would
            // blow up on them.
            if (c.a < 0.001f) {
                out.ref(x, y) = c;
                continue;
            }
            float t = 0;
            for (int i = 1; i <= n; ++i) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                // The conversion to int cuts toward zero, so a tap less than one pixel past the
                // left or top edge still reads the first texel and not the transparent outside.
                t += in.at(int(px + float(i) * sx), int(py + float(i) * sy)).a
                    - in.at(int(px - float(i) * sx), int(py - float(i) * sy)).a;
            }
            Pixel o;
            // The shade is added to the colour without its alpha, clamped there and multiplied
            // back, so half-transparent pixels shift as much as opaque ones and no colour exceeds
            // its alpha.
            for (int k = 0; k < 3; ++k)
                o[k] = saturate(c[k] / c.a + t * depth) * c.a;
            o.a = c.a;
            out.ref(x, y) = o;
        }
    return out;
}

// The border's outline summed over every texel (sizes up to 40), in the colour or the
// pattern repeated from the corner, then the image over it.
Cpu border(const Cpu& in, int a, int b, Pixel colour, const Cpu* pattern = nullptr)
{
    // The outline reaches a pixels past the image, so the canvas grows by a on each side and the
    // image is laid back at (a, a).
    Cpu out = Cpu::blank(in.w + 2 * uint32_t(a), in.h + 2 * uint32_t(a));
    // The summed weight at which the outline turns solid. Size 5 with softness 5 gives spread 1.25
    // and limit 1.5625; a higher softness asks for more opaque neighbours and so widens the fade.
    const float spread = float(a) * float(b) / 100 + 1, limit = spread * spread;
    for (int y = 0; y < int(out.h); ++y)
        for (int x = 0; x < int(out.w); ++x) {
            float sum = 0;
            for (int dy = -a; dy <= a; ++dy)
                for (int dx = -a; dx <= a; ++dx) {
                    // The weight is 1 at distance 1 and reaches 0 at a + 1, and the min stops it
                    // from going negative in the corners of the square. The centre lies slightly
                    // above 1: for a = 5 it is 1.2.
                    const float w = 1 - std::min((std::hypot(float(dx), float(dy)) - 1) / float(a), 1.0f);
                    sum += in.at(x - a + dx, y - a + dy).a * w;
                }
            // The pattern counts from the corner of the grown canvas, not from the image, so its
            // first texel sits at the outline's outer corner.
            const Pixel fill = pattern ? pattern->at(x % int(pattern->w), y % int(pattern->h)) : colour;
            out.ref(x, y) = scaled(fill, smooth(saturate(sum / limit)));
        }
    place(out, in, a, a, Blend::over);
    return out;
}

// A filtered sample of the alpha at normalised coordinates, transparent outside.
float sampleAlpha(const Cpu& in, float u, float v)
{
    // Texel centres lie at half positions, so u = 0.5 / w lands exactly on texel 0. floor is
    // needed below because positions left of the image are negative and a cast would round them
    // the wrong way.
    const float x = u * float(in.w) - 0.5f, y = v * float(in.h) - 0.5f;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    return (in.at(x0, y0).a * (1 - fx) + in.at(x0 + 1, y0).a * fx) * (1 - fy)
        + (in.at(x0, y0 + 1).a * (1 - fx) + in.at(x0 + 1, y0 + 1).a * fx) * fy;
}

// The border above size 40: the alpha reduced by m in both directions and sampled at
// (2n + 1)² taps spread over the size.
Cpu borderReduced(const Cpu& in, int a, int b, Pixel colour)
{
    // m rises by one for each 40 of size, which holds the tap count down: size 80 reduces by 3 and
    // takes n = 83 / 3 = 27, so 55 x 55 taps.
    const int m = a / 40 + 1, n = (a + a / 40 + 1) / m;
    // Rounds up, so that a last block holding fewer than m pixels still gets a texel. The clamped
    // reads below fill such a block by repeating the edge pixel.
    Cpu reduced = Cpu::blank((in.w + uint32_t(m) - 1) / uint32_t(m), (in.h + uint32_t(m) - 1) / uint32_t(m));
    for (int y = 0; y < int(reduced.h); ++y)
        for (int x = 0; x < int(reduced.w); ++x) {
            Pixel sum {};
            for (int j = 0; j < m; ++j)
                for (int i = 0; i < m; ++i)
                    sum = plus(sum, in.clamped(x * m + i, y * m + j));
            reduced.ref(x, y) = scaled(sum, 1.0f / float(m * m));
        }
    const float sw = float(in.w), sh = float(in.h);
    // One tap's step as a fraction of the source size. At size 41 the reach is 43 pixels over 21
    // steps, about 2.05 pixels each, so neighbouring taps lie roughly one reduced texel apart.
    const float stepX = float(2 * (m - 1) + a) / sw / float(n), stepY = float(2 * (m - 1) + a) / sh / float(n);
    // Two shifts in one: back by the margin a, from canvas to image coordinates, then n steps back
    // to the first tap, so that tap n falls on the pixel itself.
    const float offsetX = -float(a) / sw - float(n) * stepX, offsetY = -float(a) / sh - float(n) * stepY;
    // Built from n where the direct sum uses the size, because the sum below counts taps and not
    // pixels. The softness then looks alike on both sides of size 40.
    const float spread = float(n) * float(b) / 100 + 1, limit = spread * spread;
    Cpu out = Cpu::blank(in.w + 2 * uint32_t(a), in.h + 2 * uint32_t(a));
    for (int y = 0; y < int(out.h); ++y)
        for (int x = 0; x < int(out.w); ++x) {
            const float u0 = (float(x) + 0.5f) / sw + offsetX, v0 = (float(y) + 0.5f) / sh + offsetY;
            float sum = 0;
            for (int j = 0; j <= 2 * n; ++j)
                for (int i = 0; i <= 2 * n; ++i) {
                    // Distances are in taps here, and the ramp starts at half a tap: the centre
                    // weighs 1 + 0.5 / n and the weight reaches 0 at n + 0.5.
                    const float w = 1 - std::min((std::hypot(float(i - n), float(j - n)) - 0.5f) / float(n), 1.0f);
                    sum += sampleAlpha(reduced, u0 + float(i) * stepX, v0 + float(j) * stepY) * w;
                }
            out.ref(x, y) = scaled(colour, smooth(saturate(sum / limit)));
        }
    place(out, in, a, a, Blend::over);
    return out;
}

// Replaces the picture by a flat colour in its shape. Scaling all four channels keeps the colour
// multiplied by alpha.
Cpu silhouette(const Cpu& in, Pixel colour)
{
    Cpu out = Cpu::blank(in.w, in.h);
    for (size_t i = 0; i < in.p.size(); ++i)
        out.p[i] = scaled(colour, in.p[i].a);
    return out;
}

Cpu dropShadow(const Cpu& in, int t, int v, float density, int h, Pixel colour)
{
    // The density scales the colour's alpha too, so a 40 percent shadow of an opaque object is 40
    // percent opaque and is not merely a darker colour.
    Cpu shadow = silhouette(in, scaled(colour, density));
    if (h > 0)
        shadow = blur(shadow, h, true);
    Cpu out = Cpu::blank(uint32_t(std::abs(t)) + shadow.w, uint32_t(std::abs(v)) + shadow.h);
    // The canvas must start at the further left of shadow and object. With t = -40 and h = 10 the
    // shadow starts at 0 and the object at 0 + 40 + 10 = 50; with t = 5 and h = 2 they start at 5
    // and 2.
    const int sx = t < 0 ? 0 : t, sy = v < 0 ? 0 : v;
    // Copied and not blended, onto a canvas that is still empty; the object then has to come
    // second, or the copy would wipe it out.
    place(out, shadow, sx, sy, Blend::none);
    place(out, in, sx - t + h, sy - v + h, Blend::over);
    return out;
}

// Measures how deep a pixel lies inside the rounded outer rectangle and picks from that: nothing
// outside, the line's colour down to depth s, and the image beyond it.
Cpu frameLine(const Cpu& in, int s, int gx, int gy, int r, Pixel colour)
{
    // The margins gx and gy may be negative and pull the line inward. With s = 3 and margins 4 and
    // -2 a 20 x 10 image becomes 34 x 12.
    const int ow = int(in.w) + 2 * (gx + s), oh = int(in.h) + 2 * (gy + s);
    const float cx = float(ow) / 2, cy = float(oh) / 2;
    // Half a pixel more than half the canvas, so that the outermost pixel centre has depth 1 and
    // is fully covered and not half faded.
    const float distX = float(in.w + 1) / 2 + float(gx + s), distY = float(in.h + 1) / 2 + float(gy + s);
    // The corner radius stops at half the shorter side: 100 asked of a 32 x 22 canvas becomes 11,
    // which makes the short ends round.
    const float radius = float(std::min({ r, ow / 2, oh / 2 }));
    Cpu out = Cpu::blank(uint32_t(ow), uint32_t(oh));
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float dx = distX - std::fabs(px - cx), dy = distY - std::fabs(py - cy);
            float d = std::min(dx, dy);
            // Only pixels within the radius of both sides belong to a corner; there the distance
            // to the arc takes over wherever it is smaller than that to the straight sides.
            if (dx - radius < 0 && dy - radius < 0)
                d = std::min(radius - std::hypot(dx - radius, dy - radius), d);
            Pixel o {};
            if (d < 0)
                o = {};
            else if (d < float(s))
                o = scaled(colour, std::min(d, 1.0f));
            else {
                // The image comes in over one pixel of depth. For s = 10 the pixel at x = 9 has d
                // = 10 and w = 0, still all line, and x = 10 has w = 1, all image. The min with s
                // lets size 0 draw no line at all.
                const float w = std::min(d - float(s), 1.0f);
                const Pixel src = in.at(int(px - float(gx + s)), int(py - float(gy + s)));
                o = plus(scaled(src, w), scaled(colour, std::min(float(s), 1.0f) * (1 - w)));
            }
            out.ref(x, y) = o;
        }
    return out;
}

// Sum over one axis of the texels (alpha only, in the colour, when alphaOnly).
Cpu lightBox(const Cpu& in, uint32_t w, uint32_t h, bool vertical, int first, int last, bool alphaOnly,
    bool inverseAlpha, Pixel colour, float divive)
{
    // One axis of the light's box sum. The window -r to r keeps the size, while -2r to 0 into an
    // output larger by 2r centres each sum r earlier, which is how the glow grows.
    Cpu out = Cpu::blank(w, h);
    for (int y = 0; y < int(h); ++y)
        for (int x = 0; x < int(w); ++x) {
            Pixel sum {};
            float alpha = 0;
            for (int i = first; i <= last; ++i) {
                const Pixel t = vertical ? in.at(x, y + i) : in.at(x + i, y);
                sum = plus(sum, t);
                // Texels outside the image are transparent and so count as 1 when inverted. That
                // lets a backlight come in over the picture's own borders as well as from holes
                // within it.
                alpha += inverseAlpha ? 1 - t.a : t.a;
            }
            out.ref(x, y) = alphaOnly ? scaled(colour, divive * alpha) : scaled(sum, divive);
        }
    return out;
}

Cpu light(Cpu in, float strength, int r, float ratio, bool back, Pixel colour)
{
    const float c = strength * 0.01f, h = ratio * 0.01f;
    // The ratio weakens one side and leaves the other: above 0 it takes from the inner light,
    // below 0 from the outer one. Strength 100 with ratio -50 gives inner 1 and outer 0.5.
    const float inner = h > 0 ? (1 - h) * c : c, outer = h < 0 ? c * (1 + h) : c;
    const float window = float(2 * r + 1);
    // The inner light changes the image in place but leaves its alpha alone, so the outer part,
    // which reads only alpha, comes out the same as from the untouched image.
    if (inner > 0) {
        const Cpu lit = lightBox(in, in.w, in.h, true, -r, r, true, back, colour, 1 / window);
        // Backlight is added at full strength and ordinary inner light at half. The first pass has
        // already turned alpha into colour, so this one sums coloured pixels.
        const Cpu box
            = lightBox(lit, in.w, in.h, false, -r, r, false, false, colour, (back ? inner : inner / 2) / window);
        for (size_t i = 0; i < in.p.size(); ++i)
            in.p[i] = blend(Blend::lightOnOpaque, box.p[i], in.p[i]);
    }
    if (outer > 0) {
        const Cpu columns
            = lightBox(in, in.w, in.h + 2 * uint32_t(r), true, -2 * r, 0, true, false, colour, 1 / window);
        Cpu glow = lightBox(columns, in.w + 2 * uint32_t(r), in.h + 2 * uint32_t(r), false, -2 * r, 0, false, false,
            colour, outer / window);
        // The object, with its inner light already in it, covers the glow. Its corner lies at r
        // because the canvas grew by r on each side.
        place(glow, in, r, r, Blend::over);
        return glow;
    }
    // Without outer light the image keeps its size; with strength 0 neither part runs and the
    // input returns as it came.
    return in;
}

// One glow streak added into the glow.
void streak(Cpu& glow, const Cpu& light, double length, double stretch, double degrees)
{
    // Written as a negation so that a length that is not a number is turned away too, before it
    // reaches the conversion to int.
    if (!(length > 0))
        return;
    // About one tap per pixel, but no more than the light's diagonal. A 12 x 9 light has a
    // diagonal of 15, so length 30 takes 15 taps two pixels apart; length 3 is raised to 5 taps
    // 0.6 pixels apart.
    int n = int(std::ceil(std::min(length, std::hypot(double(light.w), double(light.h)))));
    if (n < 6)
        n = 5;
    const double a = degrees * 0.017453292519943295;
    // Angle 0 steps straight down the image and larger angles turn toward the left. The other half
    // of the line comes from the mirrored taps below.
    const float sx = float(-std::sin(a) * length / n), sy = float(std::cos(a) * length / n);
    // Divided as whole numbers, so the light is centred by whole texels. The offset is negative
    // when the glow is larger than the light.
    const float ox = float((int(light.w) - int(glow.w)) / 2), oy = float((int(light.h) - int(glow.h)) / 2);
    const auto at = [&](float x, float y) { return light.at(int(std::floor(x)), int(std::floor(y))); };
    for (int y = 0; y < int(glow.h); ++y)
        for (int x = 0; x < int(glow.w); ++x) {
            const float qx = float(x) + 0.5f + ox, qy = float(y) + 0.5f + oy;
            Pixel sum {};
            float weights = 0;
            for (int i = 0; i < n; ++i) {
                // The weight eases from 1 at the pixel itself toward 0 at the far end. For n = 5
                // it runs 1, 0.896, 0.648, 0.352, 0.104.
                const float k = smooth(float(n - i) / float(n));
                sum = plus(sum, scaled(at(qx + float(i) * sx, qy + float(i) * sy), k));
                weights += k;
                // The pixel itself is counted once. With stretch 0 the backward taps all fall on
                // it but keep their weights, so at n = 5 it holds 3 of the 5 in total.
                if (i > 0) {
                    sum = plus(
                        sum, scaled(at(qx - float(i) * sx * float(stretch), qy - float(i) * sy * float(stretch)), k));
                    weights += k;
                }
            }
            // Dividing by the total weight means that a longer streak spreads the light thinner
            // and does not brighten it. Adding lets crossing streaks build up.
            glow.ref(x, y) = blend(Blend::additive, scaled(sum, 1 / weights), glow.at(x, y));
        }
}

// The glow of the soft shape (0), the four-ray cross (1) or the six-ray one (2), growing, at
// a ぼかし of soft.
Cpu glow(const Cpu& in, int shape, float strength, int d, float degrees, float threshold, float ratio, int soft,
    bool lightOnly)
{
    // Strength 40 gives 12.8, and 51.2 for the soft shape. The value serves as both the gain and
    // the cap of the extraction, so no extracted colour exceeds it.
    float l = strength * 0.01f * 32;
    if (shape == 0)
        l *= 4;
    const Cpu lit = lightOf(in, threshold * 0.01f, l, l);
    Cpu out = Cpu::blank(in.w + 2 * uint32_t(d), in.h + 2 * uint32_t(d));
    if (shape == 0) {
        // The second layer blurs the first one again by the rest of the range, so the two reach d
        // together: for d = 7 the first grows by 3, the second by a further 4, and the canvas just
        // holds it.
        const Cpu once = blur(lit, d / 2, true);
        placeCentred(out, once, Blend::additive);
        placeCentred(out, blurOnce(once, d - d / 2, true), Blend::additive);
    } else if (shape == 2) {
        // Three lines through the pixel, 120 degrees apart. Each also runs backward by ratio
        // percent of its length, which makes the other three rays; ratio 0 leaves three.
        for (const float turn : { 0.0f, 120.0f, -120.0f })
            streak(out, lit, d, ratio * 0.01, degrees + turn);
    } else {
        // Both arms are symmetrical here; the ratio shortens the second arm as a whole and not its
        // backward half. Ratio 0 leaves a single line, since streak returns on length 0.
        streak(out, lit, d, 1, degrees);
        streak(out, lit, ratio * 0.01 * d, 1, degrees + 90);
    }
    // Softening grows the canvas once more and comes before the object is added, so only the glow
    // loses sharpness. Centring then lines the object up again without tracking the extra growth.
    if (soft > 0)
        out = blurOnce(out, soft, true);
    if (!lightOnly)
        placeCentred(out, in, Blend::addOver);
    return out;
}

Cpu bloom(const Cpu& in, float strength, int o, float threshold, int speed, bool keep)
{
    // Above strength 100 the gain rises three times as fast, without a jump at 100: 100 gives 1.25
    // and 150 gives 1.25 * 2.5 = 3.125.
    const float f = strength / 100, g = 1.25f * (f <= 1 ? f : f + 2 * (f - 1));
    // The light is taken from the source once. Each of the four glows blurs this same mask afresh,
    // so their ranges do not add up.
    const Cpu mask = lightOf(in, threshold / 100, g, g);
    // With the size kept, the object itself is the canvas and glow reaching past it is cut off;
    // otherwise the canvas grows by the first and widest range on each side.
    Cpu out = keep ? in : Cpu::blank(in.w + 2 * uint32_t(o), in.h + 2 * uint32_t(o));
    if (!keep)
        place(out, in, o, o, Blend::none);
    const int s = speed + 50;
    int r = o;
    for (int k = 0; k < 4; ++k) {
        if (keep) {
            Cpu blurred = mask;
            if (r > 0)
                blurred = blur(mask, r, false);
            placeCentred(out, blurred, Blend::additive);
        } else
            placeCentred(out, blur(mask, r, true), Blend::additive);
        // Whole-number steps that drop fractions: range 10 at speed 0 runs 10, 5, 2, 1, range 12
        // at speed 10 runs 12, 7, 4, 2, and speed 50 keeps the range unchanged.
        r = s * r / 100;
    }
    return out;
}

Cpu diffusion(const Cpu& in, float strength, int r)
{
    // The blur's growth of r on each side sets the canvas size, and the source is copied into its
    // middle before the light goes over it.
    const Cpu blurred = blur(in, r, true);
    Cpu out = Cpu::blank(blurred.w, blurred.h);
    const int ox = (int(blurred.w) - int(in.w)) / 2, oy = (int(blurred.h) - int(in.h)) / 2;
    place(out, in, ox, oy, Blend::none);
    const float level = strength / 100;
    for (int y = 0; y < int(out.h); ++y)
        for (int x = 0; x < int(out.w); ++x) {
            const Pixel b = blurred.at(x, y), s = in.at(x - ox, y - oy);
            // Each channel takes the brighter of the blur and the source under the blur's alpha,
            // so the layer never darkens detail inside the object. At strength 0 it is empty, and
            // just the grown canvas remains.
            const Pixel l { std::max(b.r, s.r * b.a) * level, std::max(b.g, s.g * b.a) * level,
                std::max(b.b, s.b * b.a) * level, b.a * level };
            out.ref(x, y) = blend(Blend::over, l, out.at(x, y));
        }
    return out;
}

// The rendering tests put a row's values into a filter, give the same values to a reference
// function above and let expectFilter compare the two. Items take percent and degrees, so the
// conversions to fractions are made at the call to the reference.
class LightDecorationGpuTest : public TestSupport::FilterGpuFixture {
protected:
    // Detail everywhere, a transparent margin, a soft edge and a half-transparent stripe.
    static Cpu pattern(uint32_t w, uint32_t h)
    {
        Cpu c = Cpu::blank(w, h);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                // Written as x + 2 >= w and not x >= w - 2, since the sizes are unsigned and w - 2
                // would wrap for the picture one pixel wide, which comes out wholly transparent.
                float a = (x < 2 || y < 2 || x + 2 >= w || y + 2 >= h) ? 0.0f : 1.0f;
                // The order of the two checks decides where they meet: at (4, 2) the soft edge of
                // 0.75 wins over the stripe's 0.5. Both leave the transparent margin alone.
                if (a > 0 && x == 4)
                    a = 0.5f;
                if (a > 0 && (x == 2 || y == 2))
                    a = 0.75f;
                // Red rises to the right, green rises downward and blue jumps in quarters, so a
                // shift, flip or swap of axes shows up in the comparison. The colours are
                // multiplied by alpha as blend expects.
                c.ref(int(x), int(y)) = { (0.1f + 0.9f * float(x) / float(w)) * a,
                    (0.2f + 0.8f * float(y) / float(h)) * a, float((x * 7 + y * 3) % 5) / 4 * a, a };
            }
        return c;
    }

    void checkEdges(const Cpu& in);
    // The glow filter's image of in against the reference glow.
    void expectGlow(const char* name, const Cpu& in, int shape, double strength, double spread, double angle,
        double threshold, double ratio, double soft, bool lightOnly, float within);
};

TEST_F(LightDecorationGpuTest, EdgeFiltersFollowTheGradients)
{
    // Working-format images are cut into strips of 4 × 8 pixels: the larger picture ends
    // part way through a strip on both axes and holds strips below one another.
    for (const auto& [w, h] : { std::pair { 12u, 9u }, std::pair { 19u, 37u } }) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        checkEdges(pattern(w, h));
    }
}

void LightDecorationGpuTest::checkEdges(const Cpu& in)
{
    struct Case {
        const char* name;
        bool luma, alpha;
        int mode; // 0 brightness, 1 alpha, 2 colour
        double strength, threshold;
    };
    const Case cases[] = {
        { "edge-brightness", true, false, 0, 100, 0 },
        { "edge-alpha", false, true, 1, 250, 10 },
        { "edge-colour", false, false, 2, 80, -20 },
        // Only a saved project can hold both: the brightness edges win.
        { "edge-both-checks", true, true, 0, 100, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::EdgeFilter filter;
        filter.lumaEdges.value = c.luma;
        filter.alphaEdges.value = c.alpha;
        filter.strength.setValue(c.strength, 0);
        filter.threshold.setValue(c.threshold, 0);
        // The hexadecimal pairs 80, ff and 40 are 128, 255 and 64, the same colour the reference
        // receives as fractions.
        filter.color.fromString("80ff40");
        const Pixel colour { 128 / 255.0f, 1, 64 / 255.0f, 1 };
        expectFilter(
            c.name, filter, in, edges(in, c.mode, float(c.strength) * 0.01f, float(c.threshold) * 0.01f, colour));
    }
}

TEST_F(LightDecorationGpuTest, EdgeChecksExcludeEachOther)
{
    Effect::EdgeFilter filter;
    filter.alphaEdges.value = 1;
    // The event is sent after the value has been set, as a change already made. onEvent then
    // clears the other check and returns true only if it had something to clear.
    Effect::EffectEvent event;
    event.code = Effect::EffectEvent::itemChanged;
    event.item = &filter.alphaEdges;
    EXPECT_TRUE(filter.onEvent(event));
    EXPECT_EQ(filter.lumaEdges.value, 0);
    EXPECT_EQ(filter.alphaEdges.value, 1);
    // Both checks are on now, and only event.item tells which came last; that one has to stay.
    filter.lumaEdges.value = 1;
    event.item = &filter.lumaEdges;
    EXPECT_TRUE(filter.onEvent(event));
    EXPECT_EQ(filter.alphaEdges.value, 0);
    // With one check on there is nothing to switch off.
    EXPECT_FALSE(filter.onEvent(event));
}

TEST_F(LightDecorationGpuTest, BevelShadesTheInnerEdge)
{
    const Cpu in = pattern(14, 10);
    struct Case {
        const char* name;
        double width, height, angle;
        // The sample count is given by hand so that the reference does not repeat the filter's own
        // limit: width 40 on the 14 x 10 picture must come down to 10 / 2 = 5.
        int samples;
    };
    const Case cases[] = {
        { "bevel-default", 4, 1, 45, 4 },
        { "bevel-steep-other-angle", 3, 2.5, -130, 3 },
        // The samples stop at half the shorter side.
        { "bevel-wider-than-the-image", 40, 1, 90, 5 },
        // No height: colours only clamp.
        { "bevel-height-0", 4, 0, 45, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::BevelFilter filter;
        filter.width.setValue(c.width, 0);
        filter.height.setValue(c.height, 0);
        filter.angle.setValue(c.angle, 0);
        expectFilter(c.name, filter, in, bevel(in, c.samples, float(c.height), float(c.angle)));
    }
    // Width 0 or an image narrower than 2 pixels leaves the image itself.
    for (const auto& [width, w] : { std::pair { 0.0, 14u }, std::pair { 4.0, 1u } }) {
        Effect::BevelFilter filter;
        filter.width.setValue(width, 0);
        EXPECT_TRUE(passesTheImage(filter, upload(pattern(w, 10))));
    }
}

TEST_F(LightDecorationGpuTest, BorderOutlinesTheOpaqueArea)
{
    const Cpu in = pattern(12, 9);
    const Pixel white { 1, 1, 1, 1 }, blue { 0, 0, 1, 1 };
    struct Case {
        const char* name;
        double size, softness;
        const char* colour;
        Pixel pixel;
    };
    const Case cases[] = {
        { "border-default", 5, 5, "ffffff", white },
        { "border-size-1-grows-one-pixel", 1, 5, "ffffff", white },
        { "border-hard", 3, 0, "0000ff", blue },
        { "border-soft", 6, 100, "0000ff", blue },
        // 7 is the widest summed from rows, 8 the narrowest summed texel by texel.
        { "border-size-7-last-from-rows", 7, 30, "0000ff", blue },
        { "border-size-8-first-direct", 8, 20, "ffffff", white },
        { "border-size-40-last-direct", 40, 10, "ffffff", white },
    };
    // One reference covers the whole list although the filter changes its way of summing between
    // sizes 7 and 8. A difference between the two ways would fail one of the neighbouring rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::BorderFilter filter;
        filter.size.setValue(c.size, 0);
        filter.softness.setValue(c.softness, 0);
        filter.color.fromString(c.colour);
        expectFilter(c.name, filter, in, border(in, int(c.size), int(c.softness), c.pixel));
    }
    // Size 0 leaves the image itself.
    Effect::BorderFilter filter;
    filter.size.setValue(0, 0);
    EXPECT_TRUE(passesTheImage(filter, upload(in)));
}

TEST_F(LightDecorationGpuTest, BorderAboveSize40SumsTheReducedImage)
{
    const Cpu in = pattern(30, 22);
    struct Case {
        const char* name;
        double size, softness;
    };
    // 41: reduced by 2 with 21 taps a side; 120: by 4 with 31.
    const Case cases[] = { { "border-41", 41, 5 }, { "border-120-hard", 120, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::BorderFilter filter;
        filter.size.setValue(c.size, 0);
        filter.softness.setValue(c.softness, 0);
        filter.color.fromString("ff8000");
        expectFilter(
            c.name, filter, in, borderReduced(in, int(c.size), int(c.softness), { 1, 128 / 255.0f, 0, 1 }), 1.5e-2f);
    }
}

TEST_F(LightDecorationGpuTest, BorderWithAMissingPatternLeavesTheObject)
{
    // Has to exist before the filter runs, as it can only hold lines logged during its lifetime.
    TestSupport::LogCapture log;
    Effect::BorderFilter filter;
    filter.patternFile.path = L"/nonexistent/pattern.png";
    EXPECT_TRUE(passesTheImage(filter, upload(pattern(8, 6))));
    bool warned = false;
    for (const auto& line : log.lines())
        warned = warned || line.text.find("pattern.png") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(LightDecorationGpuTest, DropShadowSitsBehindTheShiftedObject)
{
    const Cpu in = pattern(12, 9);
    struct Case {
        const char* name;
        int x, y;
        double density;
        int spread;
        const char* colour;
        Pixel pixel;
    };
    const Case cases[] = {
        { "shadow-default", -40, 24, 40, 10, "000000", { 0, 0, 0, 1 } },
        { "shadow-right-up-coloured", 5, -3, 80, 2, "ff0000", { 1, 0, 0, 1 } },
        { "shadow-no-spread", 3, 4, 100, 0, "00ff00", { 0, 1, 0, 1 } },
        { "shadow-in-place", 0, 0, 50, 3, "000000", { 0, 0, 0, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::DropShadowFilter filter;
        filter.x.setValue(c.x, 0);
        filter.y.setValue(c.y, 0);
        filter.density.setValue(c.density, 0);
        filter.spread.setValue(c.spread, 0);
        filter.color.fromString(c.colour);
        // Starting away from 0 shows that the filter moves the centre and does not overwrite it.
        // For x = 5 and spread 2 the canvas is 21 wide with its middle at 10.5, the object's
        // middle is at 2 + 6 = 8, and the 2.5 between them is x / 2.
        context.drawRecord.cx = 1;
        context.drawRecord.cy = 2;
        expectFilter(c.name, filter, in, dropShadow(in, c.x, c.y, float(c.density) * 0.01f, c.spread, c.pixel));
        // The object stays where it was on screen.
        EXPECT_FLOAT_EQ(context.drawRecord.cx, 1 - float(c.x) / 2);
        EXPECT_FLOAT_EQ(context.drawRecord.cy, 2 - float(c.y) / 2);
    }
    // Drawn as a separate object the image leaves unchanged (outside the render
    // pipeline nothing else is drawn).
    Effect::DropShadowFilter filter;
    filter.separate.value = 1;
    EXPECT_TRUE(passesTheImage(filter, upload(in)));
}

TEST_F(LightDecorationGpuTest, FrameLineBandsTheImage)
{
    const Cpu in = pattern(20, 10);
    struct Case {
        const char* name;
        int size, x, y, round;
    };
    const Case cases[] = {
        { "frame-default", 10, 0, 0, 0 },
        { "frame-rounded-past-half-size", 6, 0, 0, 100 },
        { "frame-margins", 3, 4, -2, 5 },
        // Size 0: the source shows through everywhere.
        { "frame-size-0", 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::FrameLineFilter filter;
        filter.size.setValue(c.size, 0);
        filter.x.setValue(c.x, 0);
        filter.y.setValue(c.y, 0);
        filter.roundness.setValue(c.round, 0);
        filter.color.fromString("ff0000");
        expectFilter(c.name, filter, in, frameLine(in, c.size, c.x, c.y, c.round, { 1, 0, 0, 1 }));
    }
    // A margin that eats the whole width leaves no image.
    Effect::FrameLineFilter filter;
    // The result is a null pointer and not an empty image, so a caller of filterVideo has to check
    // before using it.
    filter.x.setValue(-60, 0);
    EXPECT_EQ(filter.filterVideo(context, upload(in)), nullptr);
}

TEST_F(LightDecorationGpuTest, LightLitsInsideAndGlowsOutside)
{
    const Cpu in = pattern(12, 9);
    struct Case {
        const char* name;
        double strength, spread, ratio;
        bool back;
    };
    // Ratio 100 leaves only the outer light and -100 only the inner, where the canvas must not
    // grow. Spread 0 makes a window of one texel: no growth, but the light is still added.
    const Case cases[] = {
        { "light-default", 100, 25, 0, false },
        { "light-outer-only", 150, 3, 100, false },
        { "light-inner-only", 80, 2, -100, false },
        { "light-backlight", 100, 2, -50, true },
        { "light-spread-0", 100, 0, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::LightFilter filter;
        filter.strength.setValue(c.strength, 0);
        filter.spread.setValue(c.spread, 0);
        filter.ratio.setValue(c.ratio, 0);
        filter.backlight.value = c.back;
        filter.color.fromString("ffc080");
        expectFilter(c.name, filter, in,
            light(in, float(c.strength), int(c.spread), float(c.ratio), c.back, { 1, 192 / 255.0f, 128 / 255.0f, 1 }),
            6e-3f);
    }
    // Strength 0 leaves the image as it is, at its size.
    Effect::LightFilter filter;
    filter.strength.setValue(0, 0);
    expectFilter("light-strength-0", filter, in, in);
}

TEST_F(LightDecorationGpuTest, GlowSpreadsTheBrightParts)
{
    const Cpu in = pattern(12, 9);
    struct Case {
        const char* name;
        int shape;
        double strength, spread, angle, threshold, ratio, soft;
        bool lightOnly;
    };
    // With spread 0 both soft layers are the unblurred light, so it is added twice and the canvas
    // keeps its size; the low strength of 2 belongs to that row.
    const Case cases[] = {
        { "glow-soft", 0, 40, 6, 0, 40, 100, 0, false },
        { "glow-soft-spread-0", 0, 2, 0, 0, 40, 100, 0, false },
        { "glow-cross", 1, 20, 7, 25, 50, 60, 0, false },
        { "glow-cross-light-only-softened", 1, 20, 4, 10, 50, 100, 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectGlow(
            c.name, in, c.shape, c.strength, c.spread, c.angle, c.threshold, c.ratio, c.soft, c.lightOnly, 2e-2f);
    }
}

// The streaks alone, light kept below 1 so the working format holds it to its last bits:
// steps shorter than a pixel (two taps on one texel), of a whole pixel, longer than one
// (a streak longer than the image), along the axes and between them, stretched backwards.
TEST_F(LightDecorationGpuTest, GlowStreaksSumTheLightAlongTheirLines)
{
    const Cpu in = pattern(12, 9);
    struct Case {
        const char* name;
        int shape;
        double spread, angle, ratio;
    };
    // The 12 x 9 picture has a diagonal of 15, so spread 30 runs into the cap on taps, while
    // spreads 3 and 5 fall under the minimum and take 5 taps.
    const Case cases[] = {
        { "short-steps", 1, 3, 25, 100 },
        { "whole-steps-upright", 1, 7, 0, 100 },
        { "whole-steps-slanted", 1, 8, 45, 60 },
        { "longer-than-the-image", 1, 30, 137.5, 100 },
        { "odd-length", 1, 6, -70, 50 },
        { "six-rays-stretched-back", 2, 6, 15, 40 },
        { "six-rays-not-back", 2, 5, 200, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Strength 3 sets gain and cap to 0.96, and threshold 50 leaves at most half of that as
        // gain. The object is left out, so the tight limit applies to the streaks alone.
        expectGlow(c.name, in, c.shape, 3, c.spread, c.angle, 50, c.ratio, 0, true, 4e-3f);
    }
}

// The streaks of a working-format image, compute passes over a bordered light, give the
// pixels of the drawn streaks (each tap tested against the light's edges, each streak
// blended onto the cleared glow) within the working format's precision: light below 1
// and far above it, streaks shorter and longer than the picture, backwards shorter or
// none, kept size and grown, along the axes, the diagonal and between them, and a light
// that reaches the picture's edges, whose taps from the glow's edge reach furthest out.
TEST_F(LightDecorationGpuTest, GlowStreaksKeepThePixelsOfTheDrawnStreaks)
{
    Media::PixelShader drawn;
    Effect::BuiltinShaders::load(drawn, "GlowStreak", "test");
    const Cpu framed = pattern(23, 17);
    // Copied only for its size: every pixel is replaced by an opaque one, so light reaches the
    // outermost row and column.
    Cpu edgeToEdge = framed;
    for (uint32_t y = 0; y < edgeToEdge.h; ++y)
        for (uint32_t x = 0; x < edgeToEdge.w; ++x)
            edgeToEdge.ref(int(x), int(y)) = { 0.1f + 0.9f * float(x) / float(edgeToEdge.w),
                0.2f + 0.8f * float(y) / float(edgeToEdge.h), float((x * 7 + y * 3) % 5) / 4, 1 };
    // Wide enough for whole groups of the streak pass to see one light: one colour with
    // spots scattered over it, some at the edge of a group's reach, which no group may take
    // for one light, and dark to the right (no light).
    Cpu spotted = Cpu::blank(400, 70);
    // Against the threshold of 40 the main colour has a brightness of about 0.74 and the spots
    // about 0.52, so both give light but of different strength; the 0.1 grey from column 280 on
    // gives none.
    for (uint32_t y = 0; y < spotted.h; ++y)
        for (uint32_t x = 0; x < spotted.w; ++x)
            spotted.ref(int(x), int(y)) = x >= 280 ? Pixel { 0.1f, 0.1f, 0.1f, 1 }
                : (x * 7 + y * 13) % 1499 == 0     ? Pixel { 1, 0.2f, 0.9f, 1 }
                                                   : Pixel { 0.9f, 0.7f, 0.5f, 1 };
    struct Case {
        const char* name;
        int shape;
        double strength, spread, angle, ratio;
        bool keepSize;
        // The streaks' lengths, back ratios and directions, as the shape draws them.
        std::vector<std::array<double, 3>> streaks;
        // The picture: framed (its light stops two pixels short of its edges), edge to
        // edge, or spotted.
        const Cpu* in = nullptr;
    };
    // The streaks are worked out by hand from the items. Four rays at spread 7 and ratio 60 put
    // arms of 7 * 0.6 = 4.2 halfway between the long ones, five rays turn by 72 degrees, and the
    // line lies 90 degrees on from its angle, so 33 becomes 123.
    const Case cases[] = {
        { "cross-defaults", 1, 40, 50, 25, 100, false, { { 50, 1, 25 }, { 50, 1, 115 } } },
        { "cross-faint-short", 1, 3, 4, -70, 50, false, { { 4, 1, -70 }, { 2, 1, 20 } } },
        { "three-rays-stretched-back", 2, 40, 9, 15, 40, false, { { 9, 0.4, 15 }, { 9, 0.4, 135 }, { 9, 0.4, -105 } } },
        { "four-rays-kept-size", 3, 120, 7, -30, 60, true,
            { { 7, 1, -30 }, { 4.2, 1, 15 }, { 7, 1, 60 }, { 4.2, 1, -75 } } },
        { "five-rays-not-back", 4, 40, 6, 200, 0, false,
            { { 6, 0, 200 }, { 6, 0, 272 }, { 6, 0, 344 }, { 6, 0, 416 }, { 6, 0, 488 } } },
        { "line", Effect::GlowFilter::shapeLine, 40, 8, 33, 100, false, { { 8, 1, 123 } } },
        { "upright-spread-1", 1, 40, 1, 0, 100, false, { { 1, 1, 0 }, { 1, 1, 90 } } },
        { "level-spread-5-kept-size", 1, 40, 5, 90, 100, true, { { 5, 1, 90 }, { 5, 1, 180 } } },
        { "diagonal-spread-50", 1, 40, 50, 45, 100, false, { { 50, 1, 45 }, { 50, 1, 135 } } },
        { "three-rays-half-back", 2, 40, 5, -30, 50, false, { { 5, 0.5, -30 }, { 5, 0.5, 90 }, { 5, 0.5, -150 } } },
        { "cross-defaults-to-the-edges", 1, 40, 50, 25, 100, false, { { 50, 1, 25 }, { 50, 1, 115 } }, &edgeToEdge },
        { "cross-to-the-edges-kept-size", 1, 40, 5, 25, 100, true, { { 5, 1, 25 }, { 5, 1, 115 } }, &edgeToEdge },
        { "line-to-the-edges-upright", Effect::GlowFilter::shapeLine, 40, 9, -90, 50, false, { { 4.5, 1, 0 } },
            &edgeToEdge },
        { "spotted-cross", 1, 40, 8, 25, 100, false, { { 8, 1, 25 }, { 8, 1, 115 } }, &spotted },
        { "spotted-upright-kept-size", 1, 40, 12, 90, 50, true, { { 12, 1, 90 }, { 6, 1, 180 } }, &spotted },
        { "spotted-three-rays-half-back", 2, 40, 10, -30, 50, false,
            { { 10, 0.5, -30 }, { 10, 0.5, 90 }, { 10, 0.5, -150 } }, &spotted },
        { "spotted-defaults", 1, 40, 50, 25, 100, false, { { 50, 1, 25 }, { 50, 1, 115 } }, &spotted },
    };
    constexpr int additive = 12; // the blend list's entry the streaks were blended with
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::GlowFilter filter;
        filter.shape.value = c.shape;
        filter.strength.setValue(c.strength, 0);
        filter.spread.setValue(c.spread, 0);
        filter.angle.setValue(c.angle, 0);
        filter.threshold.setValue(40, 0);
        filter.ratio.setValue(c.ratio, 0);
        // Without softening and without the object what comes back is the streaks alone, which is
        // all that the reference below draws.
        filter.softness.setValue(0, 0);
        filter.lightOnly.value = 1;
        filter.keepSize.value = c.keepSize;
        const Cpu& in = c.in ? *c.in : framed;
        const auto ours = filter.filterVideo(context, upload(in));
        ASSERT_TRUE(ours);

        // Uploaded afresh, so the reference does not depend on what the filter did with the image
        // it was given.
        const auto image = upload(in);
        const auto l = static_cast<float>(c.strength * 0.01 * 32);
        // The threshold as a fraction, then gain and cap. The 0.4 must stay in step with the 40
        // set on the filter above.
        const float extract[3] = { 0.4f, l, l };
        const auto light = Effect::FilterPass::draw("test", Effect::FilterPass::shaderSet("test", *image).lumaThreshold,
            *image, image->width, image->height, extract, sizeof extract);
        // Twice the spread, hence even, so the grown glow is centred on the light without a half
        // pixel left over.
        const uint32_t growth = c.keepSize ? 0 : 2 * static_cast<uint32_t>(c.spread);
        Media::ResourceBuffer glow(in.w + growth, in.h + growth);
        // The streaks are added to what the buffer holds, so it has to start from zero.
        glow.clear(0, 0, 0, 0);
        for (const auto& [length, stretch, degrees] : c.streaks) {
            // The same tap rule as in streak. For the 23 x 17 pictures the diagonal is about 28.6,
            // so spread 50 takes 29 taps, while the 400 x 70 picture takes the full 50.
            int32_t n = static_cast<int32_t>(
                std::ceil(std::min(length, std::hypot(double(light->width), double(light->height)))));
            if (n < 6)
                n = 5;
            const double a = degrees * 0.017453292519943295;
            // These fields are passed to the shader as raw bytes, so their order and types have to
            // match what GlowStreak declares.
            const struct {
                float offset[2];
                float step[2];
                float stepRatio;
                int32_t sampleNum;
            } constants { { float((int(light->width) - int(glow.width)) / 2),
                              float((int(light->height) - int(glow.height)) / 2) },
                { float(-std::sin(a) * length / n), float(std::cos(a) * length / n) }, float(stretch), n };
            Effect::FilterPass::drawOnto("test", drawn, glow, light.get(), additive, Media::constantBytes(constants));
        }

        // Stops the test on a size mismatch, because the loop below walks both images with one
        // index.
        ASSERT_EQ(ours->width, glow.width);
        ASSERT_EQ(ours->height, glow.height);
        const TestSupport::Image got = read(*ours), expected = read(glow);
        // worst is relative for values above 1 and absolute below, so an expected 12.8 may be off
        // by 0.0125 and an expected 0.1 by about 0.001.
        float worst = 0, largest = 0;
        for (size_t i = 0; i < got.pixels.size(); ++i)
            for (size_t channel = 0; channel < 4; ++channel) {
                const float e = expected.pixels[i][channel];
                // The working format holds 11 significant bits: 1/1024 of the value, or of 1 below it.
                worst = std::max(worst, std::abs(got.pixels[i][channel] - e) / std::max(1.0f, std::abs(e)));
                largest = std::max(largest, std::abs(e));
            }
        EXPECT_LE(worst, 1.0f / 1024);
        // There is light to draw out: a glow of nothing would match anything.
        EXPECT_GT(largest, 0.05f);
    }
}

// Feeds one set of numbers to both the filter and the reference. The reference takes spread and
// softness as whole pixels and cuts off any fraction.
void LightDecorationGpuTest::expectGlow(const char* name, const Cpu& in, int shape, double strength, double spread,
    double angle, double threshold, double ratio, double soft, bool lightOnly, float within)
{
    Effect::GlowFilter filter;
    filter.shape.value = shape;
    filter.strength.setValue(strength, 0);
    filter.spread.setValue(spread, 0);
    filter.angle.setValue(angle, 0);
    filter.threshold.setValue(threshold, 0);
    filter.ratio.setValue(ratio, 0);
    filter.softness.setValue(soft, 0);
    filter.lightOnly.value = lightOnly;
    expectFilter(name, filter, in,
        glow(in, shape, float(strength), int(spread), float(angle), float(threshold), float(ratio), int(soft),
            lightOnly),
        within);
}

TEST_F(LightDecorationGpuTest, BloomAddsFourGlows)
{
    const Cpu in = pattern(12, 9);
    struct Case {
        const char* name;
        double strength, spread, threshold, speed;
        bool keep;
    };
    const Case cases[] = {
        { "bloom-ranges-halving", 100, 10, 40, 0, false },
        { "bloom-ranges-equal", 150, 10, 40, 50, false },
        { "bloom-keep-size", 60, 12, 30, 10, true },
        // No strength: the canvas grows, the glow adds nothing.
        { "bloom-strength-0", 0, 10, 40, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::BloomFilter filter;
        filter.strength.setValue(c.strength, 0);
        filter.spread.setValue(c.spread, 0);
        filter.threshold.setValue(c.threshold, 0);
        filter.spreadSpeed.setValue(c.speed, 0);
        filter.keepSize.value = c.keep;
        expectFilter(c.name, filter, in,
            bloom(in, float(c.strength), int(c.spread), float(c.threshold), int(c.speed), c.keep), 1e-2f);
    }
    // A light colour makes every glow that colour.
    Effect::BloomFilter filter;
    filter.spread.setValue(10, 0);
    filter.threshold.setValue(0, 0);
    filter.lightColor.fromString("00ff00");
    filter.keepSize.value = 1;
    // A single white pixel in an empty picture: at (2, 4), two pixels away, there is nothing but
    // glow, so its colour can be read directly. Keeping the size leaves those coordinates where
    // they were.
    Cpu white = Cpu::blank(8, 8);
    white.ref(4, 4) = { 1, 1, 1, 1 };
    const TestSupport::Image result = read(*filter.filterVideo(context, upload(white)));
    EXPECT_GT(result.at(2, 4).g, 0.01f);
    EXPECT_NEAR(result.at(2, 4).r, 0, 1e-3f);
    EXPECT_NEAR(result.at(2, 4).b, 0, 1e-3f);
}

TEST_F(LightDecorationGpuTest, DiffusionLaysALightenedBlurOver)
{
    const Cpu in = pattern(12, 9);
    struct Case {
        const char* name;
        double strength, spread;
    };
    const Case cases[]
        = { { "diffusion-default", 50, 12 }, { "diffusion-strong-short", 100, 3 }, { "diffusion-strength-0", 0, 4 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::DiffusionFilter filter;
        filter.strength.setValue(c.strength, 0);
        filter.spread.setValue(c.spread, 0);
        expectFilter(c.name, filter, in, diffusion(in, float(c.strength), int(c.spread)), 6e-3f);
    }
    // Inside a filter object the size is kept.
    Effect::DiffusionFilter filter;
    // This flag belongs to the shared context and not to the filter, so it is put back before the
    // checks. Only the size is compared here, not the pixels.
    context.keepSize = 1;
    const auto result = filter.filterVideo(context, upload(in));
    context.keepSize = 0;
    EXPECT_EQ(result->width, in.w);
    EXPECT_EQ(result->height, in.h);
}

TEST_F(LightDecorationGpuTest, FlashPutsTheObjectOverOrUnderTheZoomedLight)
{
    const Cpu in = pattern(16, 12);
    struct Case {
        const char* name;
        int mode;
        double strength, x, y;
        bool keep;
    };
    const Case cases[] = {
        { "flash-front", 0, 100, 0, 0, false },
        { "flash-behind-faded", 1, 40, 5, -3, false },
        { "flash-light-only", 2, 100, 0, 0, false },
        { "flash-front-keep-size", 0, 70, 2, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The zoom is the radial blur's own (tested with it); the flash's part is the fade
        // and the composite at the shifted place.
        Effect::BlurFilter radial;
        // Held in a variable because radialBlur takes a reference to the image, which must live
        // through the call.
        const auto source = upload(in);
        float shift[2] = { 0, 0 };
        // This runs at once and also fills shift, so everything below that reads shift has to come
        // after it.
        const Cpu zoom = [&] {
            const auto image = radial.radialBlur(*source, shift, 75, c.x, c.y, c.keep);
            const TestSupport::Image pixels = read(*image);
            return Cpu { pixels.width, pixels.height, pixels.pixels };
        }();
        Cpu expected = zoom;
        const float k = float(c.strength) * 0.01f;
        if (k < 1)
            for (Pixel& p : expected.p)
                p = scaled(p, k);
        // The object's corner relative to the zoomed light, negated when placing. If a 16 wide
        // object zooms to 24 with no shift, ox is -4 and the object goes to 4.
        const int ox = int(std::round((double(in.w) - double(zoom.w)) / 2 - double(shift[0])));
        const int oy = int(std::round((double(in.h) - double(zoom.h)) / 2 - double(shift[1])));
        // Mode 2 shows the light alone. In mode 0 the object and light add up, while in mode 1 the
        // object covers the light.
        if (c.mode != 2)
            place(expected, in, -ox, -oy, c.mode == 0 ? Blend::addOver : Blend::over);

        Effect::FlashFilter filter;
        filter.composite.value = c.mode;
        filter.strength.setValue(c.strength, 0);
        filter.x.setValue(c.x, 0);
        filter.y.setValue(c.y, 0);
        filter.keepSize.value = c.keep;
        // Cleared for each row, so the centre read afterwards is the filter's own shift and not a
        // sum over earlier rows.
        context.drawRecord.cx = 0;
        context.drawRecord.cy = 0;
        expectFilter(c.name, filter, in, expected, 6e-3f);
        EXPECT_FLOAT_EQ(context.drawRecord.cx, shift[0]);
        EXPECT_FLOAT_EQ(context.drawRecord.cy, shift[1]);
    }
}

TEST_F(LightDecorationGpuTest, GrowthStopsAtTheLargestSide)
{
    // A strip 4 pixels short of the largest side: every filter that grows it past the
    // limit gives an image cut at the limit, never a failed frame.
    const uint32_t wide = Media::ResourceBuffer::maxSize - 4;
    const Cpu strip { wide, 2, std::vector<Pixel>(size_t(wide) * 2, Pixel { 0.9f, 0.9f, 0.9f, 1 }) };
    // From here on the local names hide the reference functions border, glow, bloom and light;
    // this test checks sizes and needs none of them.
    Effect::DropShadowFilter shadow;
    shadow.x.setValue(1000, 0);
    Effect::BorderFilter border;
    border.size.setValue(3, 0);
    Effect::FrameLineFilter frame;
    frame.size.setValue(10, 0);
    Effect::GlowFilter glow;
    glow.spread.setValue(10, 0);
    Effect::BloomFilter bloom;
    bloom.spread.setValue(10, 0);
    Effect::LightFilter light;
    light.spread.setValue(10, 0);
    Effect::EffectBase* filters[] = { &shadow, &border, &frame, &glow, &bloom, &light };
    for (Effect::EffectBase* filter : filters) {
        SCOPED_TRACE(System::toNarrow(filter->name));
        std::unique_ptr<Media::ResourceBuffer> result;
        ASSERT_NO_THROW(result = filter->filterVideo(context, upload(strip)));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->width, Media::ResourceBuffer::maxSize);
        // Only the side that hits the limit is cut: the strip is 2 pixels high and still has to
        // grow in height.
        EXPECT_GT(result->height, 2u);
    }
}

// Still pictures of the caches: PNG files read as the program reads them.
class StillFiles : public Cache::InputAccess {
public:
    // Answers only for video input whose path ends in a lower-case .png, and gives null for
    // everything else.
    std::shared_ptr<File> getInputFile(const std::wstring& path, int kind) override
    {
        if (kind != kindVideo || !path.ends_with(L".png"))
            return nullptr;
        return std::make_shared<TestSupport::StillImageFile>(path, TestSupport::StillImageFile::stillInfo());
    }
    void clearFileCache() override { }
};

// A bilinear sample at normalised coordinates; outside, transparent or wrapped.
Pixel sample(const Cpu& in, float u, float v, bool wrap)
{
    const float x = u * float(in.w) - 0.5f, y = v * float(in.h) - 0.5f;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    const auto at = [&](int tx, int ty) {
        if (wrap) {
            // The remainder of a negative number is negative in C++, so the width is added and the
            // remainder taken again: -1 in a picture 8 wide becomes 7.
            tx = ((tx % int(in.w)) + int(in.w)) % int(in.w);
            ty = ((ty % int(in.h)) + int(in.h)) % int(in.h);
        }
        return in.at(tx, ty);
    };
    return plus(scaled(plus(scaled(at(x0, y0), 1 - fx), scaled(at(x0 + 1, y0), fx)), 1 - fy),
        scaled(plus(scaled(at(x0, y0 + 1), 1 - fx), scaled(at(x0 + 1, y0 + 1), fx)), fy));
}

// The image composite's picture pixel and its blend into the object.
Cpu composite(const Cpu& in, const Cpu& picture, double m, double x, double y, int mode, bool wrap)
{
    // The number of picture pixels that one object pixel spans, the inverse of the zoom: 25
    // percent gives 4, 250 percent gives 0.4.
    const float scale = float(1 / m);
    // Puts the picture's middle at the object's middle moved by (x, y). For widths 8 and 12 with x
    // = 1 at full size, ox is 4 - 7 = -3, so the picture starts at object pixel 3.
    const float ox = float(picture.w / 2.0 - (in.w / 2.0 + x) / m), oy = float(picture.h / 2.0 - (in.h / 2.0 + y) / m);
    Cpu out = in;
    for (int py = 0; py < int(in.h); ++py)
        for (int px = 0; px < int(in.w); ++px) {
            const float u = ((float(px) + 0.5f) * scale + ox) / float(picture.w);
            const float v = ((float(py) + 0.5f) * scale + oy) / float(picture.h);
            Pixel c {};
            if (std::fabs(scale) < 1.05f)
                c = sample(picture, u, v, wrap);
            else {
                // A shrunk picture is averaged over a grid so that no texels are skipped. At scale
                // 4 this gives trunc(2 + 1.5) = 3, so 9 samples; 16 per side is the most.
                const int n = std::min(int(std::trunc(std::fabs(scale) * 0.5f + 1.5f)), 16);
                // The pixel's footprint in normalised coordinates. The samples sit in the middles
                // of n x n equal cells of it, centred on (u, v).
                const float fx = scale / float(picture.w), fy = scale / float(picture.h);
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i)
                        c = plus(c,
                            sample(picture, u - fx / 2 + fx / float(n) * (float(i) + 0.5f),
                                v - fy / 2 + fy / float(n) * (float(j) + 0.5f), wrap));
                c = scaled(c, 1.0f / float(n * n));
            }
            // The two brightness modes reduce the picture to a single value in all four channels,
            // so the cases below can use its alpha as the factor. It is 0 outside an unrepeated
            // picture.
            if (mode >= 3) {
                const float l = luma(c);
                c = { l, l, l, l };
            }
            const Pixel d = in.at(px, py);
            Pixel r;
            switch (mode) {
            case 0:
                r = blend(Blend::over, c, d);
                break;
            case 1:
                // The picture shows only where the object lets it through, so the object is not
                // changed where it is opaque.
                r = plus(scaled(c, 1 - d.a), d);
                break;
            case 2:
                r = blend(Blend::tint, c, d);
                break;
            case 3:
                // The brightness becomes the new alpha outright and the object's own is dropped,
                // while the default case multiplies the two.
                r = { d.r * c.a, d.g * c.a, d.b * c.a, c.a };
                break;
            default:
                r = blend(Blend::fade, c, d);
                break;
            }
            out.ref(px, py) = r;
        }
    return out;
}

// The pattern repeated from the top-left corner over a w × h image.
Cpu tiled(const Cpu& pattern, uint32_t w, uint32_t h)
{
    Cpu out = Cpu::blank(w, h);
    for (int y = 0; y < int(h); ++y)
        for (int x = 0; x < int(w); ++x)
            out.ref(x, y) = pattern.at(x % int(pattern.w), y % int(pattern.h));
    return out;
}

// Adds picture files on disk, and the caches that open them, to the filter tests. SetUp writes one
// small and one larger picture, and the same pixels stay in memory for the references.
class LightDecorationPictureGpuTest : public LightDecorationGpuTest {
protected:
    void SetUp() override
    {
        LightDecorationGpuTest::SetUp();
        // A skip in the base's SetUp does not end this function by itself. The caches then stay
        // uninstalled, and resetting the empty optional in TearDown does nothing.
        if (IsSkipped())
            return;
        caches.emplace(std::make_shared<StillFiles>());
        object = { 0, 100, {} };
        context.object = &object;
        // Opaque colours, one per texel: 3 × 2, and a larger 8 × 6 gradient.
        const std::array<Pixel, 6> colours { Pixel { 1, 0, 0, 1 }, Pixel { 0, 1, 0, 1 }, Pixel { 0, 0, 1, 1 },
            Pixel { 1, 1, 0, 1 }, Pixel { 0, 1, 1, 1 }, Pixel { 1, 1, 1, 1 } };
        small = Cpu { 3, 2, { colours.begin(), colours.end() } };
        smallPath = write(small, "small.png");
        large = Cpu::blank(8, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                large.ref(x, y) = { float(x * 32) / 255.0f, float(y * 48) / 255.0f, float(255 - x * 16) / 255.0f, 1 };
        largePath = write(large, "large.png");
    }
    void TearDown() override
    {
        // Taken down in reverse order, so the caches go while what the base set up is still there.
        caches.reset();
        LightDecorationGpuTest::TearDown();
    }

    std::wstring write(const Cpu& image, const std::string& name)
    {
        QImage file(int(image.w), int(image.h), QImage::Format_ARGB32);
        for (int y = 0; y < int(image.h); ++y)
            for (int x = 0; x < int(image.w); ++x) {
                // The alpha is written as 255 whatever the pixel holds, so only opaque pictures
                // survive the trip to the file. SetUp builds its colours from whole 255ths, which
                // 8 bits store exactly.
                const Pixel p = image.at(x, y);
                file.setPixel(x, y,
                    qRgba(int(std::lround(p.r * 255)), int(std::lround(p.g * 255)), int(std::lround(p.b * 255)), 255));
            }
        const std::string path = folder.file(name);
        EXPECT_TRUE(file.save(QString::fromStdString(path), "png"));
        return System::toWide(path);
    }

    TestSupport::TempFolder folder;
    // Optional so that it can be filled after the base's SetUp and emptied before its TearDown,
    // which a plain member could not do.
    std::optional<BuiltinTest::InstalledCaches> caches;
    // The context keeps a pointer to this, so it is a member and not a local of SetUp.
    Effect::ObjectFrames object;
    Cpu small, large;
    std::wstring smallPath, largePath;
};

TEST_F(LightDecorationPictureGpuTest, BorderAndFrameLineRepeatTheirPattern)
{
    const Cpu in = pattern(12, 9);
    {
        // The pattern, repeated from the corner, takes the place of the colour.
        Effect::BorderFilter filter;
        filter.size.setValue(4, 0);
        filter.patternFile.setFilePath(smallPath);
        // The 5 stands for the filter's default softness, which this test leaves unset; a changed
        // default has to be followed here. The empty colour goes unused because a pattern is
        // given.
        const Cpu expected = border(in, 4, 5, {}, &small);
        expectFilter("border-pattern", filter, in, expected, 6e-3f);
    }
    {
        Effect::FrameLineFilter filter;
        filter.size.setValue(5, 0);
        filter.roundness.setValue(4, 0);
        filter.patternFile.setFilePath(smallPath);
        const Cpu plain = frameLine(in, 5, 0, 0, 4, { 1, 1, 1, 1 });
        // The band's colour replaced by the pattern texel of each pixel.
        const Cpu ones = frameLine(Cpu::blank(in.w, in.h), 5, 0, 0, 4, { 1, 1, 1, 1 });
        // Tiled over the grown canvas, so the pattern starts at the frame's outer corner and not
        // at the image's.
        const Cpu tiles = tiled(small, plain.w, plain.h);
        Cpu expected = plain;
        for (size_t i = 0; i < expected.p.size(); ++i) {
            // The band's share of the pixel is what the band alone gives in alpha.
            const float band = ones.p[i].a;
            expected.p[i] = plus(plus(plain.p[i], scaled(Pixel { 1, 1, 1, 1 }, -band)), scaled(tiles.p[i], band));
        }
        expectFilter("frame-pattern", filter, in, expected, 6e-3f);
    }
}

TEST_F(LightDecorationPictureGpuTest, ImageCompositeBlendsThePictureInFiveWays)
{
    // At full size the 8 x 6 picture is smaller than this object, so rows that repeat it fill the
    // rest with copies and the others leave it transparent.
    const Cpu in = pattern(12, 10);
    struct Case {
        const char* name;
        int mode;
        double scale, x, y;
        bool wrap;
    };
    const Case cases[] = {
        { "composite-front", 0, 100, 1, -1, false },
        { "composite-behind", 1, 100, 0, 0, false },
        { "composite-colour-over", 2, 100, 2, 1, false },
        { "composite-luma-as-alpha", 3, 100, 0, 0, true },
        { "composite-luma-multiply", 4, 100, -1, 0, true },
        { "composite-shrunk-averages", 2, 25, 0, 0, true },
        { "composite-grown", 0, 250, 0.5, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::ImageComposite filter;
        filter.composite.value = c.mode;
        filter.scale.setValue(c.scale, 0);
        filter.x.setValue(c.x, 0);
        filter.y.setValue(c.y, 0);
        filter.loopImage.value = c.wrap;
        filter.picture.setFilePath(largePath);
        expectFilter(c.name, filter, in, composite(in, large, c.scale * 0.01, c.x, c.y, c.mode, c.wrap), 1e-2f);
    }
}

TEST_F(LightDecorationPictureGpuTest, AMissingPictureLeavesTheObjectAndSaysSo)
{
    TestSupport::LogCapture log;
    const std::wstring missing = System::toWide(folder.file("gone.png"));
    Effect::ImageComposite composite;
    composite.picture.setFilePath(missing);
    Effect::FrameLineFilter frame;
    frame.patternFile.setFilePath(missing);
    Effect::BorderFilter border;
    border.patternFile.setFilePath(missing);
    Effect::EffectBase* filters[] = { &composite, &frame, &border };
    for (Effect::EffectBase* filter : filters) {
        SCOPED_TRACE(System::toNarrow(filter->name));
        EXPECT_TRUE(passesTheImage(*filter, upload(pattern(8, 6))));
    }
    // Three filters ask for the same path and the log may mention it once in total, so the warning
    // has to be remembered by path across filters and not within each one.
    size_t warnings = 0;
    for (const auto& line : log.lines())
        warnings += line.text.find("gone.png") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1u) << "once for the path, not once a frame";

    // Scale 0 or no picture at all: the object as it was.
    Effect::ImageComposite none;
    EXPECT_TRUE(passesTheImage(none, upload(pattern(8, 6))));
}

} // namespace
