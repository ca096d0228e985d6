// Text button drawing: body, aligned text, drop-down arrow, frame.
#include "window/control/TextButtonControl.h"

#include <algorithm>

#include "window/StyleBrushList.h"

namespace Control {

using Window::StyleBrushList;

TextButtonControl::TextButtonControl(Window::LayoutVector& area, int x, int y, int w, int h, int alignment_)
    : ButtonControl(area, x, y, w, h)
    , alignment(alignment_)
{
}

TextButtonControl::TextButtonControl(Window::WindowControl& parent, int x, int y, int w, int h, int alignment_)
    : ButtonControl(parent, x, y, w, h)
    , alignment(alignment_)
{
}

void TextButtonControl::procPaint()
{
    if (auto painter = beginDraw())
        paint(*painter);
}

void TextButtonControl::paint(Window::Painter& painter)
{
    const Window::MouseRect& r = fullRect;
    painter.fillRect(r.x, r.y, r.w, r.h, color(stateBrush()));
    const Window::TextFormat& font = controlFont();
    int tw = 0;
    int th = 0;
    measure(text, font, tw, th);
    int x = 0;
    int y = 0;
    if (alignment == 0 || alignment == 2) {
        x = (r.w - tw) / 2;
        y = (r.h - th) / 2;
    } else if (alignment == 1) {
        x = th / 6;
        y = (r.h - th) / 2;
    }
    x = std::max(x, 3);
    y = std::max(y, 3);
    uint32_t ink = color(enabled ? StyleBrushList::Text : StyleBrushList::TextDisable);
    int boxW = std::max(0, r.w - x);
    if (alignment == 2)
        painter.drawElidedText(r.x + x, r.y + y, std::max(0, std::min(boxW, r.w - 4 - x)), th, text, ink, font);
    else
        painter.drawText(r.x + x, r.y + y, boxW, std::max(0, r.h - y), text, ink, font);
    if (alignment == 1) {
        float c = float(th) / 5.0f;
        float right = float(r.x) + float(r.w) - float(th) / 4.0f;
        float middle = float(r.y) + float(r.h) / 2.0f;
        float xy[6] = { right, middle - c, right - 3 * c, middle - c, right - 1.5f * c, middle + c };
        painter.fillPolygon(xy, 3, color(StyleBrushList::Text));
    }
    painter.strokeRect(r.x, r.y, r.w, r.h, 2, color(StyleBrushList::Border));
}

} // namespace Control
