// Colour circle: geometry, hit test, the picture and the drags.
#include "ui/settings/EffectColorCircleControl.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "media/ColorConversion.h"
#include "ui/settings/EffectColorSettingComponent.h"
#include "window/Painter.h"
#include "window/StyleBrushList.h"
#include "window/WindowMouseService.h"

namespace Component {

namespace {
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;

// Taking the floor keeps the result from going negative: -0.25 gives 0.75, so an angle left of the
// top wraps to a hue.
float fraction(float value) { return value - std::floor(value); }
} // namespace

// Sets the rounding mode only for the one call and puts the caller's mode back; 127.5 gives 128
// and 126.5 gives 126.
float EffectColorCircleControl::roundEven(float value)
{
    // nearbyint follows the rounding mode, which is to nearest with ties to even unless
    // someone changed it.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const float rounded = std::nearbyint(value);
    if (mode != FE_TONEAREST)
        std::fesetround(mode);
    return rounded;
}

// Example for 200 x 150: side 150 gives d = 148, r = 18, q = trunc(79.2) - 4 = 75, o = 36, lx =
// 26, ly = 1. The factor is 1/√2, the side of a square inscribed in the ring's inner circle; the 4
// keeps its corners off the band.
EffectColorCircleControl::Geometry EffectColorCircleControl::layout(int w, int h)
{
    Geometry g;
    const int side = std::min(w, h);
    g.d = side >= 3 ? side - 2 : 0;
    g.r = g.d / 8;
    g.q = std::max(int(std::trunc(0.70710677f * float(g.d - 2 * g.r))) - 4, 0);
    // A control under 12 pixels leaves no room for the square. Setting d to 0 then turns off hit
    // test, picture and painting together, as they test only d.
    if (g.q == 0)
        g.d = 0;
    g.o = (g.d - g.q) / 2;
    g.lx = (w - g.d) / 2;
    g.ly = (h - g.d) / 2;
    return g;
}

EffectColorCircleControl::Part EffectColorCircleControl::hitTest(const Geometry& g, int x, int y)
{
    if (g.d == 0)
        return none;
    const int dx = x - g.lx;
    const int dy = y - g.ly;
    // Both distances are signed: negative inside the part, positive outside. With d = 148 and r =
    // 18 the band's middle lies 65 from the centre, so a point there has ring distance 0 - 9 = -9.
    const float r = std::hypot(float(dx) - float(g.d) * 0.5f, float(dy) - float(g.d) * 0.5f);
    const int ringDistance = std::abs(int(std::trunc(r)) - (g.d - g.r) / 2) - g.r / 2;
    const int squareDistance = std::max({ g.o - dx, dx - g.q - g.o, g.o - dy, dy - g.q - g.o });
    if (ringDistance > 8 && squareDistance > 8)
        return none;
    return ringDistance < squareDistance ? ring : square;
}

std::optional<float> EffectColorCircleControl::ringHue(const Geometry& g, int x, int y, float baseAngle)
{
    const float c = float(g.d) * 0.5f;
    const float ex = float(x - g.lx) - c;
    const float ey = float(y - g.ly) - c;
    if (ex == 0.0f && ey == 0.0f)
        return std::nullopt;
    // 0 at the top, growing clockwise.
    const float angle = std::atan2(ex, -ey);
    // The angle runs from -0.5 to 0.5 turns. With base angle 0 the right end gives 0.25 and the
    // left end 0.75; the top always gives the base angle itself.
    return fraction(angle / twoPi + baseAngle / 360.0f + 1.0f);
}

std::pair<float, float> EffectColorCircleControl::squareValues(const Geometry& g, int x, int y)
{
    // A square of one pixel has no span to divide by.
    const float span = float(std::max(g.q - 1, 1));
    // Dividing by q - 1 makes the last column exactly 1: with q = 75, offset 74 gives 74 / 74.
    // buildImage uses the same span, so a picked point matches the colour drawn there. Points
    // outside, as in a drag past the edge, end on the border.
    const float s = float(x - g.lx - g.o) / span;
    const float v = 1.0f - float(y - g.ly - g.o) / span;
    return { std::clamp(s, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f) };
}

// Must agree with ringHue and squareValues, which turn a point back into the colour drawn here.
// Pixels that belong to neither ring nor square stay 0, fully transparent.
std::vector<uint8_t> EffectColorCircleControl::buildImage(const Geometry& g, float hue, float baseAngle)
{
    const int d = g.d;
    std::vector<uint8_t> bytes(size_t(d) * size_t(d) * 4, 0);
    if (d <= 0)
        return bytes;
    auto put = [&bytes, d](int row, int column, int r, int gr, int b, int a) {
        uint8_t* p = &bytes[(size_t(row) * size_t(d) + size_t(column)) * 4];
        p[0] = uint8_t(r);
        p[1] = uint8_t(gr);
        p[2] = uint8_t(b);
        p[3] = uint8_t(a);
    };
    const float c = float(d) * 0.5f;
    const float outer = c;
    const float inner = c - float(g.r);
    const float turn = 6.0f - baseAngle / 60.0f;
    for (int i = 0; i < d; ++i) {
        for (int j = 0; j < d; ++j) {
            const float dx = float(j) - c;
            const float dy = float(i) - c;
            const float l = std::hypot(dx, dy);
            if (l < inner || l > outer || (dx == 0.0f && dy == 0.0f))
                continue;
            // Here atan2(dx, dy) is 0 at the bottom and q falls clockwise, so the sectors run from
            // red through magenta and blue. With base angle 0 the right end gives q = 10.5, sector
            // 4 with f = 0.5: red 128, green 255, which is hue 0.25 as in ringHue.
            const float q = (std::atan2(dx, dy) + pi) * 3.0f / pi + turn;
            const float f = q - std::floor(q);
            int t = int(std::floor(q)) % 6;
            // The remainder keeps the sign of q, which is negative for base angles large enough:
            // floor -1 gives -1 and becomes sector 5.
            if (t < 0)
                t += 6;
            const int v = int(roundEven(f * 255.0f));
            int red = 0, green = 0, blue = 0;
            switch (t) {
            case 0:
                red = 255, blue = v;
                break;
            case 1:
                red = 255 - v, blue = 255;
                break;
            case 2:
                green = v, blue = 255;
                break;
            case 3:
                green = 255, blue = 255 - v;
                break;
            case 4:
                red = v, green = 255;
                break;
            default:
                red = 255, green = 255 - v;
                break;
            }
            // The band's edges fade out over one pixel.
            const int a = int(roundEven(std::min(l - inner, outer - l) * 255.0f));
            if (a < 255)
                put(i, j, red * a / 255, green * a / 255, blue * a / 255, a);
            else
                put(i, j, red, green, blue, 255);
        }
    }
    // Columns blend from white to the pure hue and rows scale that from full brightness down to
    // black, so the top right corner is the pure hue. Note that i is the column and j the row
    // here, the reverse of the ring loops.
    const Media::ColorRGBA pure = Media::hsvToRgb({ hue, 1.0f, 1.0f });
    const float span = float(std::max(g.q - 1, 1));
    for (int i = 0; i < g.q; ++i) {
        const float s = float(i) / span;
        const float cr = 1.0f + (pure.r - 1.0f) * s;
        const float cg = 1.0f + (pure.g - 1.0f) * s;
        const float cb = 1.0f + (pure.b - 1.0f) * s;
        for (int j = 0; j < g.q; ++j) {
            const float k = 255.0f * float(g.q - j - 1) / span;
            put(g.o + j, g.o + i, int(roundEven(k * cr)), int(roundEven(k * cg)), int(roundEven(k * cb)), 255);
        }
    }
    return bytes;
}

EffectColorCircleControl::EffectColorCircleControl(Window::LayoutVector& area, EffectColorSettingComponent& pane)
    : WindowControlRenderTarget(area, 0, 0, 1, 1)
    , pane_(pane)
{
}

EffectColorCircleControl::~EffectColorCircleControl() = default;

void EffectColorCircleControl::procMove()
{
    geometry = layout(fullRect.w, fullRect.h);
    updateBitmap();
}

void EffectColorCircleControl::updateBitmap()
{
    const Geometry& g = geometry;
    if (g.d == 0)
        return;
    // The size is enough as a key because r, q and o all follow from d. The base angle is not
    // compared, so a change of it shows only after invalidate, whose -1 matches no hue in 0..1.
    if (cachedHue == pane_.hue && imageSize_ == g.d)
        return;
    cachedHue = pane_.hue;
    imageSize_ = g.d;
    // The angle is cut to whole degrees here, in dragTo and in procPaint alike; a different
    // rounding in one of them would shift the marker or the picked hue against the picture.
    image = buildImage(g, pane_.hue, float(int(pane_.colorCircleAngle)));
    pixels_.resize(size_t(g.d) * size_t(g.d));
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const uint8_t* p = &image[i * 4];
        // Reorders the bytes R, G, B, A into one 0xAARRGGBB word; opaque red becomes 0xFFFF0000.
        // The colours stay premultiplied.
        pixels_[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
}

void EffectColorCircleControl::procMouseMove(int x, int y)
{
    // Kept so that endDrag can find the hovered part again without a new mouse move.
    lastX_ = x;
    lastY_ = y;
    const Part part = hitTest(geometry, x, y);
    if (part != hoverPart) {
        hoverPart = part;
        procPaint();
    }
}

void EffectColorCircleControl::procMouseLeave()
{
    hoverPart = none;
    procPaint();
}

void EffectColorCircleControl::procLButtonDown(int x, int y)
{
    // The press may come without a move before it (a click right after the pane opened).
    if (hoverPart == none)
        procMouseMove(x, y);
    if (hoverPart == none || dragPart != none)
        return;
    // The part is fixed at the press, so a drag begun on the ring keeps setting the hue even when
    // the pointer crosses the square.
    dragPart = hoverPart;
    pressX_ = x;
    pressY_ = y;
    mouseService->beginDrag(x, y, Window::MouseCursor::smallCross);
    // The gesture opens before the first dragTo, so that the colour set by the press itself
    // belongs to the same undo step as the rest of the drag.
    pane_.beginGesture();
    dragTo(x, y);
}

void EffectColorCircleControl::procDrag(int dx, int dy)
{
    if (dragPart != none)
        dragTo(pressX_ + dx, pressY_ + dy);
    lastX_ = pressX_ + dx;
    lastY_ = pressY_ + dy;
}

// Release, lost capture and cancel may follow one another for one drag; endDrag returns at once
// when dragPart is already none, so the gesture is closed once.
void EffectColorCircleControl::procLButtonUp(int, int) { endDrag(); }
void EffectColorCircleControl::procCaptureLost() { endDrag(); }
void EffectColorCircleControl::procDragCancel() { endDrag(); }

void EffectColorCircleControl::dragTo(int x, int y)
{
    // Starts from the pane's current values, so the ring changes only the hue and the square only
    // saturation and value.
    float h = pane_.hue;
    float s = pane_.saturation;
    float v = pane_.value;
    if (dragPart == ring) {
        const std::optional<float> picked = ringHue(geometry, x, y, float(int(pane_.colorCircleAngle)));
        if (!picked)
            return;
        h = *picked;
    } else if (dragPart == square) {
        std::tie(s, v) = squareValues(geometry, x, y);
    } else {
        return;
    }
    // Set directly, not through the pane's setColor: the hue of a grey stays as dragged.
    pane_.setHsv(h, s, v);
    pane_.applyColor();
}

void EffectColorCircleControl::endDrag()
{
    if (dragPart == none)
        return;
    dragPart = none;
    pane_.endGesture();
    if (lastX_ >= 0)
        procMouseMove(lastX_, lastY_);
}

void EffectColorCircleControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    const Window::MouseRect& r = fullRect;
    painter->fillRect(r.x, r.y, r.w, r.h, color(Window::StyleBrushList::Grouping));
    const Geometry& g = geometry;
    if (g.d == 0)
        return;
    // The hue may have changed since the last paint, for example through the H row; without a
    // change this returns at once.
    updateBitmap();
    const Window::Bitmap bitmap { g.d, g.d, pixels_.data() };
    painter->drawBitmap(r.x + g.lx, r.y + g.ly, g.d, g.d, bitmap, 1.0f);
    const float cx = float(r.x + g.lx) + float(g.d) * 0.5f;
    const float cy = float(r.y + g.ly) + float(g.d) * 0.5f;
    auto circle = [&](float x, float y, float radius, float width, uint32_t argb) {
        constexpr int segments = 48;
        for (int i = 0; i < segments; ++i) {
            const float a0 = twoPi * float(i) / segments;
            const float a1 = twoPi * float(i + 1) / segments;
            painter->drawLine(x + radius * std::cos(a0), y + radius * std::sin(a0), x + radius * std::cos(a1),
                y + radius * std::sin(a1), width, argb);
        }
    };
    const uint32_t hoverColour = color(Window::StyleBrushList::AnchorHover);
    if (hoverPart == ring) {
        circle(cx, cy, float(g.d) * 0.5f, 1.5f, hoverColour);
        circle(cx, cy, float(g.d - 2 * g.r) * 0.5f, 1.5f, hoverColour);
    } else if (hoverPart == square) {
        // Half a pixel more than half the side puts the frame just around the square.
        const float k = float(g.q) * 0.5f + 0.5f;
        painter->drawLine(cx - k, cy - k, cx + k, cy - k, 1.2f, hoverColour);
        painter->drawLine(cx + k, cy - k, cx + k, cy + k, 1.2f, hoverColour);
        painter->drawLine(cx + k, cy + k, cx - k, cy + k, 1.2f, hoverColour);
        painter->drawLine(cx - k, cy + k, cx - k, cy - k, 1.2f, hoverColour);
    }
    // The hue marker: a bar 3 pixels wide across the ring where it shows the hue.
    const float u = (pane_.hue - float(int(pane_.colorCircleAngle)) / 360.0f) * twoPi;
    // Reverses ringHue: hue less base angle, as an angle from the top clockwise. For hue 0.25 and
    // base 0 the marker sits at the right end, halfway across the band.
    const float mid = float(g.d - g.r) * 0.5f;
    const float mx = cx + mid * std::sin(u);
    const float my = cy - mid * std::cos(u);
    // Unit vectors pointing outward and along the ring; the marker's corners are built from them,
    // so it turns with the hue.
    const float radial[2] = { std::sin(u), -std::cos(u) };
    const float across[2] = { std::cos(u), std::sin(u) };
    const float half = float(g.r - 2) * 0.5f;
    float corners[4][2];
    // The corners go round the bar in order, so joining each to the next closes the outline
    // without crossing lines.
    for (int i = 0; i < 4; ++i) {
        const float along = (i == 0 || i == 3) ? -half : half;
        const float side = (i < 2) ? -1.5f : 1.5f;
        corners[i][0] = mx + radial[0] * along + across[0] * side;
        corners[i][1] = my + radial[1] * along + across[1] * side;
    }
    const uint32_t anchor = color(Window::StyleBrushList::Anchor);
    for (int i = 0; i < 4; ++i)
        painter->drawLine(corners[i][0], corners[i][1], corners[(i + 1) % 4][0], corners[(i + 1) % 4][1], 2.0f, anchor);
    // The saturation and value marker.
    const float sx = cx + (pane_.saturation - 0.5f) * float(g.q);
    // Screen y grows downward, hence the reversed sign: value 1 lies half a side above the centre,
    // value 0 half a side below.
    const float sy = cy + (0.5f - pane_.value) * float(g.q);
    // The wider edge circle goes first; the narrower one over it leaves a pixel of edge colour on
    // both sides.
    circle(sx, sy, 3.5f, 4.0f, color(Window::StyleBrushList::AnchorEdge));
    circle(sx, sy, 3.5f, 2.0f, anchor);
}

} // namespace Component
