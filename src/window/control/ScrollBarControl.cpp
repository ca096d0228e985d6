// Scroll bar geometry, paging, wheel, thumb drag and drawing.
#include "window/control/ScrollBarControl.h"

#include <algorithm>
#include <cmath>

#include "window/StyleBrushList.h"
#include "window/WindowMouseService.h"

namespace Control {

using Window::StyleBrushList;

namespace {
int nearest(float v) { return int(std::lround(v)); }
} // namespace

ScrollBarControl::ScrollBarControl(Window::WindowControl& parent, int x, int y, int w, int h)
    : WindowControlRenderTarget(parent, x, y, w, h)
    , backgroundBrush(StyleBrushList::Background)
{
    initialize(w, h);
}

ScrollBarControl::ScrollBarControl(Window::LayoutVector& area, int x, int y, int w, int h)
    : WindowControlRenderTarget(area, x, y, w, h)
    , backgroundBrush(StyleBrushList::Background)
{
    initialize(w, h);
}

ScrollBarControl::~ScrollBarControl() = default;

// Shared by both constructors. A height of 0 or less means a vertical bar and a width of 0 or less
// a horizontal one; with both sizes given the longer side decides, and a square counts as
// horizontal.
void ScrollBarControl::initialize(int w, int h)
{
    // An empty default handler lets scrollTo call onScroll without testing it first.
    onScroll = [](ScrollBarControl&, int) {};
    arrowArea.pane = area->pane;
    arrowArea.window = window;
    arrowArea.zOrder = zOrder;
    // The arrow area points at this bar's own rectangles instead of copying them, so the arrows
    // are laid out inside the bar wherever it moves.
    arrowArea.clipRect = &visibleRect;
    arrowArea.sourceRect = &fullRect;
    firstArrow = std::make_unique<RepeatClickButtonControl>(arrowArea);
    secondArrow = std::make_unique<RepeatClickButtonControl>(arrowArea);
    thumb = std::make_unique<BarMouse>(*this);
    if (h <= 0) {
        vertical = true;
        firstArrow->glyph = &Glyph::arrowUp;
        secondArrow->glyph = &Glyph::arrowDown;
    } else if (w <= 0) {
        vertical = false;
        firstArrow->glyph = &Glyph::arrowLeft;
        secondArrow->glyph = &Glyph::arrowRight;
    } else {
        vertical = w < h;
    }
    firstArrow->onClick = [this](ButtonControl&) { scrollTo(viewStart - step); };
    secondArrow->onClick = [this](ButtonControl&) { scrollTo(viewStart + step); };
    wheelEnabled = true;
    // Comes last because it writes to both arrows and the thumb and depends on the direction
    // chosen above.
    procMove();
}

// Takes an inclusive range of cells, so minimum and maximum must be set first. With 0 to 99 and a
// view of 20 to 39 the fractions become 0.2 and 0.4. It neither calls onScroll nor paints.
void ScrollBarControl::setView(int start, int end)
{
    viewStart = std::clamp(start, minimum, std::max(minimum, maximum));
    viewEnd = std::clamp(end, viewStart, std::max(viewStart, maximum));
    float cells = float(maximum - minimum + 1);
    thumbStartFraction = float(viewStart - minimum) / cells;
    thumbEndFraction = float(viewEnd - minimum + 1) / cells;
    updateThumb();
}

// Asks for a new first cell and leaves viewStart alone; the bar changes when the owner answers
// with setView. With 0 to 99 and a view of 20 to 39 the last allowed start is 80. If the view is
// longer than the range, minimum wins.
void ScrollBarControl::scrollTo(int position)
{
    int last = maximum - (viewEnd - viewStart);
    position = std::max(minimum, std::min(position, last));
    if (position != viewStart)
        onScroll(*this, position);
}

// Centres the view on a fraction of the range and applies it directly through setView, without
// onScroll. With 0 to 99, a view of 20 to 39 and 0.5, 50 - 9.5 = 40.5 rounds to 41, giving 41 to
// 60.
void ScrollBarControl::scrollToRatio(float fraction)
{
    int span = viewEnd - viewStart;
    // Nothing to move when the whole range shows; returning here also keeps the clamp bounds below
    // in order.
    if (span >= maximum - minimum)
        return;
    int start = nearest(float(maximum - minimum + 1) * fraction - float(span) * 0.5f) + minimum;
    start = std::clamp(start, minimum, maximum - span);
    setView(start, start + span);
}

void ScrollBarControl::procMove()
{
    int length = vertical ? fullRect.h : fullRect.w;
    int thickness = vertical ? fullRect.w : fullRect.h;
    arrowSize = thickness;
    // Square arrows shrink on a short bar so that some track remains: a length of 40 and thickness
    // of 20 gives arrows of 17 and a track of 6. Below a length of 6 they vanish.
    if (arrowSize >= length / 2 - 3)
        arrowSize = length / 2 < 3 ? 0 : length / 2 - 3;
    trackLength = std::max(0, length - 2 * arrowSize);
    if (vertical) {
        firstArrow->layoutX = 0, firstArrow->layoutY = 0, firstArrow->layoutW = 0, firstArrow->layoutH = arrowSize;
        secondArrow->layoutX = 0, secondArrow->layoutY = length - arrowSize, secondArrow->layoutW = 0,
        secondArrow->layoutH = arrowSize;
    } else {
        firstArrow->layoutX = 0, firstArrow->layoutY = 0, firstArrow->layoutW = arrowSize, firstArrow->layoutH = 0;
        secondArrow->layoutX = length - arrowSize, secondArrow->layoutY = 0, secondArrow->layoutW = arrowSize,
        secondArrow->layoutH = 0;
    }
    // An arrow of size 0 stays empty rather than stretching over the bar.
    firstArrow->visible = secondArrow->visible = arrowSize > 0 && visible;
    updateThumb();
    arrowArea.updateLayoutRect();
}

// Turns the fractions into pixels along the track and widens the thumb by 3 at both ends, so even
// a tiny view can be grabbed. On a track of 200, fractions 0.2 and 0.4 give 37 to 83.
void ScrollBarControl::updateThumb()
{
    thumbStartPixels = float(trackLength) * thumbStartFraction - 3.0f;
    thumbEndPixels = float(trackLength) * thumbEndFraction + 3.0f;
    int along = nearest(thumbStartPixels);
    int size = nearest(thumbEndPixels - thumbStartPixels) + 1;
    if (vertical)
        thumb->thumbRect = { fullRect.x, fullRect.y + arrowSize + along, fullRect.w, size };
    else
        thumb->thumbRect = { fullRect.x + arrowSize + along, fullRect.y, size, fullRect.h };
    thumb->visible = visible;
}

// Pages towards the press, measured against the middle of the thumb. From a view of 20 to 39 it
// asks for 1 or 39, so one cell of the old view stays in sight.
void ScrollBarControl::procLButtonDown(int x, int y)
{
    // The press is relative to the visible part of the bar; this makes it relative to the track,
    // as the thumb's pixels are.
    int p = (vertical ? y + visibleRect.y - fullRect.y : x + visibleRect.x - fullRect.x) - arrowSize;
    if (p < int((thumbStartPixels + thumbEndPixels) * 0.5f))
        scrollTo(2 * viewStart - viewEnd);
    else
        scrollTo(viewEnd);
}

// Only the sign of delta counts: one step per call, whatever its size.
void ScrollBarControl::procWheel(int, int, int delta) { scrollTo(delta <= 0 ? viewStart + step : viewStart - step); }

void ScrollBarControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    const Window::MouseRect& r = fullRect;
    painter->fillRect(r.x, r.y, r.w, r.h, color(backgroundBrush));
    firstArrow->paint(*painter);
    secondArrow->paint(*painter);
    float thickness = float(vertical ? r.w : r.h);
    // The thumb is drawn inset by a fifth of the thickness, at least one pixel after rounding,
    // while its mouse rectangle keeps the full thickness.
    float g = std::max(0.2f * thickness, 0.5f);
    int brush = !thumb->enabled ? StyleBrushList::ButtonBodyDisable
        : thumb->pressed        ? StyleBrushList::ButtonBodyPress
        : thumb->hover          ? StyleBrushList::ButtonBodyHover
                                : StyleBrushList::ButtonBody;
    Window::MouseRect track = vertical ? Window::MouseRect { r.x, r.y + arrowSize, r.w, trackLength }
                                       : Window::MouseRect { r.x + arrowSize, r.y, trackLength, r.h };
    // The thumb can reach 3 pixels past the track at either end; this painter is limited to the
    // track so that it does not cover the arrows.
    auto clipped = target()->beginDraw(track);
    int a = nearest(thumbStartPixels);
    int b = nearest(thumbEndPixels);
    int inset = nearest(g);
    if (vertical)
        clipped->fillRect(r.x + inset, track.y + a, r.w - 2 * inset, b - a, color(brush));
    else
        clipped->fillRect(track.x + a, r.y + inset, b - a, r.h - 2 * inset, color(brush));
}

void ScrollBarControl::BarMouse::procLButtonDown(int x, int y)
{
    mouseService->beginDrag(x, y, Window::MouseCursor::arrow);
    // procDrag adds the whole distance to this start, so rounding does not build up from one mouse
    // move to the next.
    bar_.viewStartAtPress = bar_.viewStart;
    bar_.procPaint();
}

// Scales pixels to cells: with 0 to 99, a track of 200 and 50 pixels, 24.75 is cut to 24 cells.
// scrollTo limits the result, and a track of 0 would divide by zero.
void ScrollBarControl::BarMouse::procDrag(int dx, int dy)
{
    if (bar_.trackLength <= 0)
        return;
    float d = float(bar_.vertical ? dy : dx);
    bar_.scrollTo(bar_.viewStartAtPress + int(float(bar_.maximum - bar_.minimum) * d / float(bar_.trackLength)));
}

} // namespace Control
