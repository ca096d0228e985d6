// Rectangle control drawing.
#include "window/control/RectControl.h"

namespace Control {

// Fills its rectangle if a brush is set, then lets onPaint draw over it with the same painter.
void RectControl::procPaint()
{
    auto painter = beginDraw();
    if (!painter)
        return;
    if (brush)
        painter->fillRect(fullRect.x, fullRect.y, fullRect.w, fullRect.h, color(*brush));
    if (onPaint)
        onPaint(*this, *painter);
}

} // namespace Control
