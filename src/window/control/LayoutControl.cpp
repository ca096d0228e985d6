// The layout control's fractional box.
#include "window/control/LayoutControl.h"

#include <algorithm>

#include "window/WindowMouseService.h"

namespace Control {

// Places itself as a fraction of a layout box, after taking itself out of mouse handling in either
// constructor. updateLayout first resolves the box against the parent, then cuts the fractions out
// of it.
LayoutControl::LayoutControl(Window::LayoutVector& area, int x, int y, int w, int h)
    : WindowControl(area, x, y, w, h)
{
    leaveInput();
}

LayoutControl::LayoutControl(Window::WindowControl& parent, int x, int y, int w, int h)
    : WindowControl(parent, x, y, w, h)
{
    leaveInput();
}

void LayoutControl::leaveInput() { mouseService->removeMouse(this); }

void LayoutControl::updateLayout()
{
    const Window::MouseRect parent = layoutParent ? *layoutParent : Window::MouseRect {};
    int left = layoutX + (layoutX < 0 ? parent.x + parent.w : parent.x);
    int top = layoutY + (layoutY < 0 ? parent.y + parent.h : parent.y);
    // A size below 1 is an inset from the parent's far edge: in a parent at 0, 200 wide, width -20
    // ends at 180.
    int right = layoutW < 1 ? parent.x + parent.w + layoutW : left + layoutW;
    int bottom = layoutH < 1 ? parent.y + parent.h + layoutH : top + layoutH;
    // An inverted box collapses to zero size.
    int boxW = std::max(right, left) - left;
    int boxH = std::max(bottom, top) - top;
    setRect(left + int(float(boxW) * leftFraction), top + int(float(boxH) * topFraction),
        left + int(float(boxW) * rightFraction), top + int(float(boxH) * bottomFraction));
}

} // namespace Control
