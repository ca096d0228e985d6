// Shapes drawn into a surface's open drawing scope: gradients, lines with dash patterns,
// outlines and triangles. Dash: 0 solid, 1 three pixels on and three off, 2 standard dash.
#pragma once

#include <cstdint>

namespace Platform::Gui {

class Surface;

class SurfaceShapes {
public:
    static void fillGradient(
        Surface& surface, int x, int y, int w, int h, uint32_t first, uint32_t second, bool horizontal);
    static void drawLine(
        Surface& surface, float x0, float y0, float x1, float y1, uint32_t argb, float width, int dash);
    static void drawRectOutline(
        Surface& surface, float left, float top, float right, float bottom, uint32_t argb, float width, int dash);
    static void fillTriangle(
        Surface& surface, float x0, float y0, float x1, float y1, float x2, float y2, uint32_t argb);
};

} // namespace Platform::Gui
