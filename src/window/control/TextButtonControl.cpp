// Text button drawing: body, aligned text, drop-down arrow, frame.
#include "window/control/TextButtonControl.h"

#include <algorithm>

#include "window/StyleBrushList.h"

namespace Control {

using Window::StyleBrushList;

namespace {
constexpr int frameWidth = 2;
}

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
    int x = 3;
    if (alignment == 0 || alignment == 2)
        x = std::max((r.w - tw) / 2, 3);
    else if (alignment == 1)
        x = std::max(th / 6, 3);
    // The painter centres the line in its box. A centred text's box is the button above
    // its frame's lower edge: a font's line reaches further above the letters than below
    // them, so on a button hardly higher than the line (a setting row's list button) a
    // line centred in the whole height, or set below a top margin, has its descenders
    // under that edge.
    const bool topLeft = alignment < 0 || alignment > 2;
    const int y = topLeft ? 3 : 0;
    const int boxH = std::max(0, topLeft ? r.h - y : r.h - frameWidth);
    uint32_t ink = color(enabled ? StyleBrushList::Text : StyleBrushList::TextDisable);
    int boxW = std::max(0, r.w - x);
    if (alignment == 2)
        painter.drawElidedText(r.x + x, r.y + y, std::max(0, std::min(boxW, r.w - 4 - x)), boxH, text, ink, font);
    else
        painter.drawText(r.x + x, r.y + y, boxW, boxH, text, ink, font);
    if (alignment == 1) {
        float c = float(th) / 5.0f;
        float right = float(r.x) + float(r.w) - float(th) / 4.0f;
        float middle = float(r.y) + float(r.h) / 2.0f;
        float xy[6] = { right, middle - c, right - 3 * c, middle - c, right - 1.5f * c, middle + c };
        painter.fillPolygon(xy, 3, color(StyleBrushList::Text));
    }
    painter.strokeRect(r.x, r.y, r.w, r.h, frameWidth, color(StyleBrushList::Border));
}

} // namespace Control
