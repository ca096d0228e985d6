// The bitmap of the check state, stretched over the button.
#include "window/control/CheckBitmapButtonControl.h"

namespace Control {

// Gives the check button one picture per state: the base class toggles, fills and frames, and
// calls drawContent between fill and frame.
CheckBitmapButtonControl::CheckBitmapButtonControl(Window::LayoutVector& area, int x, int y, int w, int h, bool framed_)
    : CheckButtonControl(area, x, y, w, h)
{
    framed = framed_;
}

CheckBitmapButtonControl::CheckBitmapButtonControl(
    Window::WindowControl& parent, int x, int y, int w, int h, bool framed_)
    : CheckButtonControl(parent, x, y, w, h)
{
    framed = framed_;
}

void CheckBitmapButtonControl::drawContent(Window::Painter& painter)
{
    // A null bitmap for the current state draws nothing, which leaves the plain background.
    if (const Window::Bitmap* bitmap = on ? bitmapOn : bitmapOff)
        painter.drawBitmap(fullRect.x, fullRect.y, fullRect.w, fullRect.h, *bitmap, 1.0f);
}

} // namespace Control
