// Track bar geometry, requests and drawing. Positions are cells: a position's x is the
// left edge of its cell, so the maximum lies one cell short of the track's end.
#include "window/control/TrackBarControl.h"

#include <algorithm>
#include <cmath>

#include "window/StyleBrushList.h"
#include "window/WindowMouseService.h"

namespace Control {

using Window::StyleBrushList;

// Maps integer positions to pixel places for a thumb and two ranges, and maps presses and drags
// back to position requests. A press or drag ends in setPosition, which passes a clamped value to
// onPositionRequest; the bar itself moves once the owner calls storePosition. The setters and
// procMove refresh the cached pixel values through updateGeometry, and procPaint draws from those.
// The setters do not repaint, so that is left to their caller.
TrackBarControl::TrackBarControl(Window::WindowControl& parent, int x, int w)
    : WindowControlRenderTarget(parent, x, 0, w, 0)
{
    initialize();
}

TrackBarControl::TrackBarControl(Window::LayoutVector& area, int x, int y, int w, int h)
    : WindowControlRenderTarget(area, x, y, w, h)
{
    initialize();
}

TrackBarControl::~TrackBarControl() = default;

void TrackBarControl::initialize()
{
    onPositionRequest = [](TrackBarControl&, int32_t) {};
    // The thumb has to exist before updateGeometry, which skips placing thumbRect without it.
    thumb = std::make_unique<BarMouse>(*this);
    updateGeometry();
}

float TrackBarControl::fraction(int32_t value) const
{
    // Both ends count as cells: with 0 to 9, position 9 gives 9 / 10 = 0.9. The added 1 also keeps
    // the divisor above zero when the range is a single position.
    return float(value - minimum) / float(int64_t(maximum) - minimum + 1);
}

void TrackBarControl::setRange(int32_t maximumValue)
{
    // One bound is always 0: an argument of 100 gives 0 to 100, and -100 gives -100 to 0. The
    // position and both ranges are then stored again so that they are clamped to the new bounds.
    minimum = std::min(maximumValue, 0);
    maximum = std::max(maximumValue, 0);
    storePosition(position);
    setSelection(range1Start, range1End);
    setSecondRange(range2Start, range2End);
}

void TrackBarControl::storePosition(int32_t value)
{
    position = std::clamp(value, minimum, maximum);
    positionFraction = fraction(position);
    updateGeometry();
}

void TrackBarControl::setSelection(int32_t start, int32_t end)
{
    range1Start = std::clamp(start, minimum, maximum);
    // An end before the start collapses the range onto the start: 40 and 30 become 40 and 40,
    // which procPaint does not draw.
    range1End = std::clamp(end, range1Start, maximum);
    updateGeometry();
}

void TrackBarControl::setSecondRange(int32_t start, int32_t end)
{
    range2Start = std::clamp(start, minimum, maximum);
    range2End = std::clamp(end, range2Start, maximum);
    updateGeometry();
}

void TrackBarControl::setPosition(int32_t requested)
{
    requested = std::clamp(requested, minimum, maximum);
    if (requested != position)
        onPositionRequest(*this, requested);
}

void TrackBarControl::updateGeometry()
{
    float h = float(visibleRect.h);
    markerSize = h * 0.125f;
    // With a height of 40 the markers are 5 high and the half width is (40 - 10) * 0.2 = 6, so the
    // thumb is 12 wide. The floor of 3 keeps a low bar's thumb wide enough to grab.
    thumbHalfWidth = std::max(3.0f, (h - 2 * markerSize) * 0.2f);
    int thumbWidth = int(std::lround(2 * thumbHalfWidth));
    trackLength = visibleRect.w - thumbWidth;
    thumbX = float(trackLength) * positionFraction;
    // thumbX is the thumb's left edge, so range edges are shifted by half a thumb to line up with
    // its centre.
    range1X[0] = float(trackLength) * fraction(range1Start) + thumbHalfWidth;
    range1X[1] = float(trackLength) * fraction(range1End) + thumbHalfWidth;
    range2X[0] = float(trackLength) * fraction(range2Start) + thumbHalfWidth;
    range2X[1] = float(trackLength) * fraction(range2End) + thumbHalfWidth;
    if (thumb)
        thumb->thumbRect = { visibleRect.x + int(std::lround(thumbX)), visibleRect.y, thumbWidth, visibleRect.h };
}

void TrackBarControl::procLButtonDown(int x, int y)
{
    // Half a thumb is taken off so that its centre goes to the pointer: with 0 to 100, a track of
    // 200 and a half width of 3, x = 103 gives 100 * 100 / 200 = 50.
    if (trackLength > 0)
        setPosition(int32_t(int64_t(maximum - minimum) * (x - int(thumbHalfWidth)) / trackLength));
    // The same press goes on as a drag of the thumb.
    mouseService->passCapture(*thumb);
    thumb->pressed = true;
    // The point goes from bar to thumb coordinates. This follows setPosition, so a position the
    // owner stored at once is already in thumbRect and is what the drag starts from.
    thumb->procLButtonDown(x + visibleRect.x - thumb->thumbRect.x, y + visibleRect.y - thumb->thumbRect.y);
}

void TrackBarControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    const Window::MouseRect& r = visibleRect;
    float H = float(r.h);
    float t = thumbHalfWidth;
    float m = markerSize;
    float ox = float(r.x);
    float oy = float(r.y);
    painter->fillRect(r.x, r.y, r.w, r.h, color(StyleBrushList::Background));
    uint32_t marker = color(StyleBrushList::ButtonBodyDisable);
    if (range1Start != range1End) {
        int a = int(range1X[0]);
        int b = int(range1X[1]);
        painter->fillRect(r.x + a, r.y + 1, b - a, r.h - 2, color(StyleBrushList::TrackBarRange));
        for (float x : range1X) {
            painter->fillRect(r.x + int(x), r.y, 1, r.h, marker);
            if (m > 1) {
                float top[6] = { ox + x - m, oy, ox + x + m, oy, ox + x, oy + m };
                float bottom[6] = { ox + x - m, oy + H, ox + x + m, oy + H, ox + x, oy + H - m };
                painter->fillPolygon(top, 3, marker);
                painter->fillPolygon(bottom, 3, marker);
            }
        }
    }
    int trackTop = int((H - t) / 2);
    int trackHeight = std::max(1, int((H + t) / 2) - trackTop);
    painter->fillRect(r.x + int(t), r.y + trackTop, std::max(0, r.w - 2 * int(t)), trackHeight, marker);
    if (range2Start != range2End) {
        int a = int(range2X[0]);
        int b = int(range2X[1]);
        painter->fillRect(r.x + a, r.y + trackTop, b - a, trackHeight, color(StyleBrushList::FrameRangeSelect));
    }
    int brush = !thumb->enabled ? StyleBrushList::ButtonBodyDisable
        : thumb->pressed        ? StyleBrushList::ButtonBodyPress
        : thumb->hover          ? StyleBrushList::ButtonBodyHover
                                : StyleBrushList::ButtonBody;
    painter->fillRect(
        r.x + int(std::lround(thumbX)), r.y + int(m) - 1, int(std::lround(2 * t)), r.h - 2 * int(m) + 2, color(brush));
}

void TrackBarControl::BarMouse::procLButtonDown(int x, int y)
{
    mouseService->beginDrag(x, y, Window::MouseCursor::arrow);
    bar_.positionAtPress = bar_.position;
    bar_.procPaint();
}

void TrackBarControl::BarMouse::procDrag(int dx, int)
{
    if (bar_.trackLength <= 0)
        return;
    // The move is added to the position at the press, not to the current one, so rounding does not
    // build up: with 0 to 100 on a track of 200, dx = 30 asks for 15 more.
    float moved = float(bar_.maximum - bar_.minimum) * float(dx) / float(bar_.trackLength);
    bar_.setPosition(int32_t(moved) + bar_.positionAtPress);
}

} // namespace Control
