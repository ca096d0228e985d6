// Background and an optional line of text.
#include "ui/timeline/TimelineFillControl.h"

#include "platform/gui/Surface.h"
#include "ui/timeline/TimelineBrush.h"
#include "window/SurfaceCanvas.h"

namespace Component {

// Paints a plain area, with a button-like body and a line of text when text is set, and passes
// presses, context menu requests and hovering to callbacks. Each handler tests its callback first,
// because calling an empty std::function throws.
TimelineFillControl::TimelineFillControl(
    Window::LayoutVector& area, int x, int y, int w, int h, Window::StyleBrushList& brushes, Window::TextFormat format)
    : WindowControl(area, x, y, w, h)
    , brushes_(brushes)
    , format_(std::move(format))
{
}

void TimelineFillControl::procPaint()
{
    if (!canPaint() || !window)
        return;
    window->beginPaint(fullRect.x, fullRect.y, fullRect.w, fullRect.h);
    Window::SurfaceCanvas canvas(*window);
    canvas.fillRect(0, 0, fullRect.w, fullRect.h, TimelineBrush::first(brushes_, "Background"));
    // The body leaves 2 pixels free at the left, top and bottom and 3 at the right: at a width of
    // 100 it covers 2 to 97.
    if (text) {
        canvas.fillRect(2, 2, fullRect.w - 5, fullRect.h - 4, TimelineBrush::first(brushes_, "ButtonBody"));
        canvas.drawText(6, 2, fullRect.w - 11, fullRect.h - 4, text(), TimelineBrush::first(brushes_, "Text"), format_);
    }
    window->endPaint();
}

} // namespace Component

namespace Component {

void TimelineFillControl::procLButtonDown(int, int)
{
    if (onClick)
        onClick();
}

void TimelineFillControl::procContextMenu(int, int)
{
    if (onContextMenu)
        onContextMenu();
}

void TimelineFillControl::procHover()
{
    if (onHover)
        onHover();
}

} // namespace Component
