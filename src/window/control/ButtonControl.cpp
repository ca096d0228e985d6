// Button press, hover and the state colour rule all buttons share.
#include "window/control/ButtonControl.h"

#include "window/StyleBrushList.h"
#include "window/ToolTips.h"
#include "window/WindowMouseService.h"

namespace Control {

using Window::StyleBrushList;

// Turns mouse events into repaints, a tooltip and the click callback, and holds the drawing steps
// that derived buttons share. A press marks the button and paints it before onClick runs, so the
// pressed look is drawn first. Derived classes supply procPaint and take their colours from
// stateBrush or their painter from beginValueDraw.
ButtonControl::ButtonControl(Window::LayoutVector& area, int x, int y, int w, int h)
    : WindowControlRenderTarget(area, x, y, w, h)
{
}

ButtonControl::ButtonControl(Window::WindowControl& parent, int x, int y, int w, int h)
    : WindowControlRenderTarget(parent, x, y, w, h)
{
}

void ButtonControl::procLButtonDown(int, int)
{
    pressed = true;
    mouseService->setDragMoved();
    procPaint();
    if (onClick)
        onClick(*this);
}

void ButtonControl::procHover()
{
    if (!toolTip.empty())
        Window::ToolTips::showAtCursor(toolTip, -1);
}

int ButtonControl::stateBrush() const
{
    // The order of the tests is the priority: a button both pressed and hovered gets the press
    // colour, and a disabled one ignores both.
    if (!enabled)
        return StyleBrushList::ButtonBodyDisable;
    if (pressed)
        return StyleBrushList::ButtonBodyPress;
    if (hover)
        return StyleBrushList::ButtonBodyHover;
    return StyleBrushList::ButtonBody;
}

std::unique_ptr<Window::Painter> ButtonControl::beginValueDraw() const
{
    auto painter = beginDraw();
    if (painter && !enabled) {
        painter->fillRect(fullRect.x, fullRect.y, fullRect.w, fullRect.h, color(StyleBrushList::Grouping));
        return nullptr;
    }
    return painter;
}

void ButtonControl::drawCentredText(
    Window::Painter& painter, const std::wstring& text, const Window::TextFormat& font) const
{
    const Window::MouseRect& r = fullRect;
    int tw = 0;
    int th = 0;
    measure(text, font, tw, th);
    // A text wider than the button gets a negative offset: width 40 and text 60 give -10, so it
    // overhangs both sides equally.
    painter.drawText(r.x + (r.w - tw) / 2, r.y + (r.h - th) / 2, tw + 1, th, text, color(StyleBrushList::Text), font);
}

} // namespace Control
