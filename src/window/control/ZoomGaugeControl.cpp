// Zoom gauge mapping and drawing: values between two table entries are interpolated.
#include "window/control/ZoomGaugeControl.h"

#include <algorithm>
#include <cmath>

#include "edit/FrameZoomTable.h"
#include "window/StyleBrushList.h"
#include "window/ToolTips.h"
#include "window/WindowMouseService.h"

namespace Control {

using Window::StyleBrushList;
using Table = Edit::FrameZoomTable;

// Shows the zoom as a row of segments and turns a press, drag or wheel step into a zoom value
// taken from the zoom table. procMove derives the segment layout from the control's width, and
// zoomAtPointer uses that layout to map a pointer place to a value. Both input paths end in
// applyZoom, which asks the owner through onZoomChange and leaves zoom and litSegments untouched.
ZoomGaugeControl::ZoomGaugeControl(Window::LayoutVector& area, int x, int y, int w, int h)
    : WindowControlRenderTarget(area, x, y, w, h)
{
    wheelEnabled = true;
    // The base constructor cannot reach this class's override, so the first layout is made here.
    procMove();
}

ZoomGaugeControl::ZoomGaugeControl(Window::WindowControl& parent, int x, int y, int w, int h)
    : WindowControlRenderTarget(parent, x, y, w, h)
{
    wheelEnabled = true;
    procMove();
}

void ZoomGaugeControl::procMove()
{
    // There is one segment between each two neighbouring entries, so the table needs at least two
    // for the division below. A width of 100 with 12 segments would give segments of 8 and a left
    // margin of 2.
    segmentCount = int(Table::entries.size()) - 1;
    segmentWidth = fullRect.w / segmentCount;
    if (segmentWidth < 2)
        segmentWidth = 1;
    leftMargin = (fullRect.w - segmentCount * segmentWidth) / 2;
}

void ZoomGaugeControl::procLButtonDown(int x, int)
{
    pressed = true;
    mouseService->setDragMoved();
    // The pointer is relative to the visible part, while segments are measured from the full
    // rectangle.
    zoomAtPointer(x + visibleRect.x - fullRect.x);
}

void ZoomGaugeControl::procMouseMove(int x, int)
{
    if (pressed)
        zoomAtPointer(x + visibleRect.x - fullRect.x);
}

// Just the sign of delta counts, so a fast turn still moves one step per call.
void ZoomGaugeControl::procWheel(int, int, int delta) { applyZoom(Table::step(zoom.value, delta > 0 ? 1 : -1)); }

void ZoomGaugeControl::procHover() { Window::ToolTips::showAtCursor(L"レイヤー表示の拡大率を変更", -1); }

void ZoomGaugeControl::zoomAtPointer(int x)
{
    // The added 1 makes a segment's left edge stand for the entry at its right. With a margin of 2
    // and a width of 8, x = 14 gives 2.5, halfway between entries 2 and 3. Places beyond either
    // end take the first or last entry.
    float p = float(x - leftMargin) / float(segmentWidth) + 1.0f;
    int i = int(std::floor(p));
    float f = p - float(i);
    int32_t value = 0;
    if (i < 0 || i >= segmentCount)
        value = Table::entries[size_t(std::clamp(i, 0, segmentCount))];
    else
        value = int32_t(
            std::lround((1.0f - f) * float(Table::entries[size_t(i)]) + f * float(Table::entries[size_t(i + 1)])));
    applyZoom(value);
}

void ZoomGaugeControl::applyZoom(int32_t value)
{
    // A drag that stays on the same value sends no repeated requests.
    if (value == zoom.value)
        return;
    Edit::FrameZoom next;
    next.value = value;
    if (onZoomChange)
        onZoomChange(*this, next);
}

void ZoomGaugeControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    const Window::MouseRect& r = visibleRect;
    painter->fillRect(r.x, r.y, r.w, r.h, color(StyleBrushList::Background));
    for (int i = 0; i < segmentCount; ++i) {
        int brush = i < litSegments ? (hover ? StyleBrushList::ZoomGaugeHover : StyleBrushList::ZoomGauge)
                                    : (hover ? StyleBrushList::ZoomGaugeOffHover : StyleBrushList::ZoomGaugeOff);
        int left = fullRect.x + leftMargin + i * segmentWidth;
        painter->fillRect(left, r.y + 2, segmentWidth - 1, r.h - 4, color(brush));
    }
}

} // namespace Control
