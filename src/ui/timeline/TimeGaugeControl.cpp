// Ruler drawing: a tick every lround(10 x display scale) pixels, a label every tenth tick.
#include "ui/timeline/TimeGaugeControl.h"

#include <algorithm>
#include <cmath>

#include "edit/Scene.h"
#include "foundation/StringHelper.h"
#include "platform/gui/Surface.h"
#include "ui/timeline/TimelineBrush.h"
#include "ui/timeline/TimelineView.h"
#include "window/PopupMenu.h"
#include "window/SurfaceCanvas.h"
#include "window/WindowMouseService.h"

namespace Component {

// The ruler draws itself from the view's mapping of frames to pixels and hands presses, drags and
// the wheel to pressTarget, with coordinates shifted by dx() and dy(). A left or right press sets
// forwarding_; drags, drag keys and cancels are passed on while it is set, and procCaptureLost()
// clears it. pressTarget has to stay set while forwarding_ is true, because the drag handlers use
// it without a null test. The context menu is handled here and not passed on.
TimeGaugeControl::TimeGaugeControl(Window::LayoutVector& area, int x, int y, int w, int h, TimelineView& view,
    Window::StyleBrushList& brushes, Window::TextFormat format)
    : WindowControl(area, x, y, w, h)
    , view_(view)
    , brushes_(brushes)
    , format_(std::move(format))
{
    contextMenuEnabled = true;
    rightButtonEnabled = true;
    wheelEnabled = true;
}

std::wstring TimeGaugeControl::formatLabel(int64_t frame, int rate, int scale)
{
    // A frame lasts scale / rate seconds. At 30 / 1, frame 2000 is at 66.67 s and reads
    // 00:01:06.66, because seconds and hundredths are cut off, not rounded. The max avoids a
    // division by zero.
    const double t = double(scale) * double(frame) / std::max(rate, 1);
    const int64_t s = static_cast<int64_t>(t);
    return System::formatString(L"%02d:%02d:%02d.%02d", static_cast<int>(s / 3600), static_cast<int>(s % 3600 / 60),
        static_cast<int>(s % 60), static_cast<int>(static_cast<int64_t>(t * 100) % 100));
}

int64_t TimeGaugeControl::framesPerTick(double displayScale, int zoom)
{
    const int64_t spacing = std::lround(displayScale * 10.0);
    // Zoom counts pixels per 10000 frames: with a display scale of 1.5 and a zoom of 1000, a tick
    // of 15 pixels covers 150 frames. At high zooms the quotient falls to 0, which would keep the
    // loop in paint() from advancing, hence the minimum of 1.
    return std::max<int64_t>(1, spacing * 10000 / std::max(zoom, 1));
}

void TimeGaugeControl::paint(Window::Canvas& canvas, int width, int height) const
{
    const auto& scene = view_.scene();
    const int mid = static_cast<int>(height * 0.5);
    const int quarter = static_cast<int>(height * 0.75);
    int lineWidth = 0;
    int lineHeight = 0;
    canvas.measureText(L"0", format_, lineWidth, lineHeight);
    const int labelY = static_cast<int>(std::lround(height * 0.5 - lineHeight)) + 1;
    canvas.fillRect(0, 0, width, height, TimelineBrush::first(brushes_, "Background"));
    if (scene.rangeStart >= 0 && scene.rangeEnd >= 0) {
        // The lower half is painted as outside the range first, and the selected part goes over
        // it. rangeEnd belongs to the range, so the band runs to the left edge of the frame after
        // it.
        canvas.fillRect(0, mid + 1, width, height - mid - 1, TimelineBrush::first(brushes_, "FrameRangeOutside"));
        const int64_t a = view_.xOfFrame(scene.rangeStart);
        const int64_t b = view_.xOfFrame(int64_t(scene.rangeEnd) + 1);
        canvas.fillRect(static_cast<int>(a), mid + 1, static_cast<int>(b - a), height - mid - 1,
            TimelineBrush::first(brushes_, "FrameRangeSelect"));
    }
    const int64_t n = framesPerTick(displayScale, view_.zoom());
    const int64_t label = 10 * n;
    const int64_t first = view_.firstFrame();
    const uint32_t border = TimelineBrush::first(brushes_, "Border");
    const uint32_t text = TimelineBrush::first(brushes_, "Text");
    // Starts at the label frame at or before the first visible one, so a label that begins left of
    // the ruler still shows its tail. With 150 frames per tick and a first frame of 2000, drawing
    // starts at 1500.
    for (int64_t f = first - first % label; view_.xOfFrame(f) < width; f += n) {
        const int64_t x = view_.xOfFrame(f);
        const bool isLabel = f % label == 0;
        if (isLabel)
            canvas.drawText(static_cast<int>(x), labelY, width - static_cast<int>(x), lineHeight,
                formatLabel(f, scene.videoRate, scene.videoScale), text, format_);
        if (x >= 0)
            canvas.drawLine(float(x) + 0.5f, float(isLabel ? mid : quarter), float(x) + 0.5f, float(height), border, 1,
                Window::Canvas::Dash::solid);
    }
    if (view_.playFrame() >= 0) {
        const int64_t x = view_.xOfFrame(view_.playFrame());
        if (x >= 0 && x < width)
            canvas.drawLine(float(x) + 0.5f, 0, float(x) + 0.5f, float(height),
                TimelineBrush::first(brushes_, "PlayerCursor"), 1, Window::Canvas::Dash::solid);
    }
    const int64_t left = view_.xOfFrame(scene.cursorFrame);
    const int64_t right = view_.xOfFrame(int64_t(scene.cursorFrame) + 1);
    // The cursor has to be drawn last, because this return ends the painting when it is out of
    // sight.
    if (right < 0 || left >= width)
        return;
    const uint32_t cursor = TimelineBrush::first(brushes_, "FrameCursor");
    const uint32_t wide = TimelineBrush::first(brushes_, "FrameCursorWide");
    // A frame up to one pixel wide gets just a line; a wider one gets a full-height band or, with
    // the option off, a line and a band in the bottom quarter.
    if (right - left <= 1) {
        canvas.drawLine(
            float(left) + 0.5f, 0, float(left) + 0.5f, float(height), cursor, 1, Window::Canvas::Dash::solid);
    } else if (view_.displayFrameCursorWide) {
        canvas.fillRect(static_cast<int>(left), 0, static_cast<int>(right - left), height, wide);
    } else {
        canvas.drawLine(
            float(left) + 0.5f, 0, float(left) + 0.5f, float(height), cursor, 1, Window::Canvas::Dash::solid);
        canvas.fillRect(
            static_cast<int>(left), quarter + 1, static_cast<int>(right - left), height - quarter - 1, wide);
    }
}

void TimeGaugeControl::procPaint()
{
    if (!canPaint() || !window)
        return;
    window->beginPaint(fullRect.x, fullRect.y, fullRect.w, fullRect.h);
    Window::SurfaceCanvas canvas(*window);
    paint(canvas, fullRect.w, fullRect.h);
    window->endPaint();
}

// The press stays with the ruler in the mouse service; its drag, keys and release are
// handed on to the object area with the coordinates moved into the area.
void TimeGaugeControl::procLButtonDown(int x, int y)
{
    // The press is passed on just when the ruler holds the mouse capture, since losing the capture
    // is what ends the forwarding.
    if (!pressTarget || mouseService->captureMouse() != this)
        return;
    // Set before the call, so that a capture lost during the press is handed on too and clears the
    // flag.
    forwarding_ = true;
    pressTarget->procLButtonDown(x + dx(), y + dy());
}

void TimeGaugeControl::procRButtonDown(int x, int y)
{
    if (!pressTarget || mouseService->captureMouse() != this)
        return;
    forwarding_ = true;
    pressTarget->procRButtonDown(x + dx(), y + dy());
}

void TimeGaugeControl::procDrag(int x, int y)
{
    if (forwarding_)
        pressTarget->procDrag(x + dx(), y + dy());
}

bool TimeGaugeControl::procDragKey(int key) { return forwarding_ && pressTarget->procDragKey(key); }

void TimeGaugeControl::procDragCancel()
{
    if (forwarding_)
        pressTarget->procDragCancel();
}

void TimeGaugeControl::procHoldRelease()
{
    // Tests the target and not forwarding_, so the release is passed on whether or not a press
    // was.
    if (pressTarget)
        pressTarget->procHoldRelease();
}

void TimeGaugeControl::procCaptureLost()
{
    if (!forwarding_)
        return;
    // Cleared first, so a second call that arrives while the target handles this one stops at the
    // check above.
    forwarding_ = false;
    pressTarget->procCaptureLost();
}

void TimeGaugeControl::procWheel(int x, int y, int delta)
{
    if (pressTarget)
        pressTarget->procWheel(x + dx(), y + dy(), delta);
}

void TimeGaugeControl::procContextMenu(int, int)
{
    Window::PopupMenu menu;
    const auto& scene = view_.scene();
    auto& view = view_;
    // Two values of -1 clear the range; the item is grayed when either end is unset.
    menu.insertItem(L"フレーム範囲選択を解除", [&view] { view.setSelectedFrameRange(-1, -1); })
        .setEnabled(scene.rangeStart >= 0 && scene.rangeEnd >= 0);
    menu.insertSeparator();
    if (addOptionItems)
        addOptionItems(menu);
    menu.show();
}

} // namespace Component
