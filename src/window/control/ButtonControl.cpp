// Button press, hover and the state colour rule all buttons share.
#include "window/control/ButtonControl.h"

#include "window/StyleBrushList.h"
#include "window/ToolTips.h"
#include "window/WindowMouseService.h"

namespace Control {

using Window::StyleBrushList;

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
    if (!enabled)
        return StyleBrushList::ButtonBodyDisable;
    if (pressed)
        return StyleBrushList::ButtonBodyPress;
    if (hover)
        return StyleBrushList::ButtonBodyHover;
    return StyleBrushList::ButtonBody;
}

} // namespace Control
