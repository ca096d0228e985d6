// Vector glyphs of the icon buttons, in a unit square scaled to the button.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "window/Painter.h"

namespace Control {

struct Glyph {
    struct Rect {
        float left, top, right, bottom;
    };
    struct Line {
        float x1, y1, x2, y2;
    };
    std::optional<std::array<float, 6>> triangle;
    std::vector<Rect> rects;
    std::vector<Line> lines;
    float stroke = 0.15f;

    // Fills the glyph scaled to the box.
    void fill(Window::Painter& painter, int x, int y, int w, int h, uint32_t argb) const;

    static const Glyph minus; // the slider's decrement, nudged toward the slider area
    static const Glyph plus; // its increment
    static const Glyph windowMenu; // four squares
    static const Glyph close; // a cross
    static const Glyph arrowUp;
    static const Glyph arrowDown;
    static const Glyph arrowLeft;
    static const Glyph arrowRight;
};

} // namespace Control
