// The check state's text, centred, bright when on.
#include "window/control/CheckTextButtonControl.h"

#include <algorithm>

#include "window/StyleBrushList.h"

namespace Control {

using Window::StyleBrushList;

void CheckTextButtonControl::drawContent(Window::Painter& painter)
{
    int w = 0;
    int h = 0;
    measure(text, controlFont(), w, h);
    int x = std::max(2, (fullRect.w - w) / 2);
    int y = std::max(2, (fullRect.h - h) / 2);
    painter.drawText(fullRect.x + x, fullRect.y + y, w, h, text,
        color(on ? StyleBrushList::Text : StyleBrushList::TextDisable), controlFont());
}

} // namespace Control
