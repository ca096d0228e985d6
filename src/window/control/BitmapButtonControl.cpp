// Bitmap button drawing.
#include "window/control/BitmapButtonControl.h"

#include "window/StyleBrushList.h"

namespace Control {

void BitmapButtonControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    const Window::MouseRect& r = fullRect;
    // Without a background nothing is filled, whatever the state.
    if (backgroundBrush)
        painter->fillRect(r.x, r.y, r.w, r.h, color(selected || hover || pressed ? stateBrush() : *backgroundBrush));
    if (bitmap)
        painter->drawBitmap(r.x, r.y, r.w, r.h, *bitmap, 1.0f);
    if (selected)
        painter->strokeRect(r.x, r.y, r.w, r.h, 2, color(Window::StyleBrushList::Border));
}

} // namespace Control
