// The glyph shapes and their drawing.
#include "window/control/Glyph.h"

#include <algorithm>

namespace Control {

// Each shape is data in a unit square with y growing downward, and fill maps it onto any box when
// it is drawn. The triangle goes down first, then the rectangles, then the lines, all in one
// colour, so a glyph may mix the three kinds and leave the others empty.
const Glyph Glyph::minus { {}, {}, { { 0.15f, 0.5f, 0.7f, 0.5f } }, 0.15f };
const Glyph Glyph::plus { {}, {}, { { 0.6f, 0.32f, 0.6f, 0.68f }, { 0.28f, 0.5f, 0.92f, 0.5f } }, 0.15f };
const Glyph Glyph::windowMenu { {},
    { { 0.15f, 0.15f, 0.45f, 0.45f }, { 0.55f, 0.55f, 0.85f, 0.85f }, { 0.15f, 0.55f, 0.45f, 0.85f },
        { 0.55f, 0.15f, 0.85f, 0.45f } },
    {}, 0.15f };
const Glyph Glyph::close { {}, {}, { { 0.3f, 0.3f, 0.7f, 0.7f }, { 0.3f, 0.7f, 0.7f, 0.3f } }, 0.15f };
const Glyph Glyph::arrowUp { std::array<float, 6> { 0.5f, 0.3f, 0.2f, 0.7f, 0.8f, 0.7f }, {}, {}, 0.15f };
const Glyph Glyph::arrowDown { std::array<float, 6> { 0.2f, 0.3f, 0.8f, 0.3f, 0.5f, 0.7f }, {}, {}, 0.15f };
const Glyph Glyph::arrowLeft { std::array<float, 6> { 0.3f, 0.5f, 0.7f, 0.2f, 0.7f, 0.8f }, {}, {}, 0.15f };
const Glyph Glyph::arrowRight { std::array<float, 6> { 0.3f, 0.2f, 0.7f, 0.5f, 0.3f, 0.8f }, {}, {}, 0.15f };

void Glyph::fill(Window::Painter& painter, int x, int y, int w, int h, uint32_t argb) const
{
    // The axes scale separately, so a box that is not square stretches the shape: u 0.5 in a box
    // at x 10, 40 wide, lands on 30.
    auto px = [&](float u) { return float(x) + u * float(w); };
    auto py = [&](float v) { return float(y) + v * float(h); };
    if (triangle) {
        const auto& t = *triangle;
        float xy[6] = { px(t[0]), py(t[1]), px(t[2]), py(t[3]), px(t[4]), py(t[5]) };
        painter.fillPolygon(xy, 3, argb);
    }
    for (const Rect& r : rects) {
        float xy[8]
            = { px(r.left), py(r.top), px(r.right), py(r.top), px(r.right), py(r.bottom), px(r.left), py(r.bottom) };
        painter.fillPolygon(xy, 4, argb);
    }
    // Line thickness follows the shorter side: stroke 0.15 in a 20 by 40 box gives 3.
    float width = stroke * float(std::min(w, h));
    for (const Line& l : lines)
        painter.drawLine(px(l.x1), py(l.y1), px(l.x2), py(l.y2), width, argb);
}

} // namespace Control
