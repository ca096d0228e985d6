// The drawing the panes with their own graphics need beyond plain boxes and text: lines,
// outlines, gradients, triangles and nested clipped scopes. The same pane code draws on
// a window and, in tests, into a recording.
#pragma once

#include <cstdint>

#include "window/Painter.h"

namespace Window {

class Canvas : public Painter {
public:
    // Line patterns: solid, 3 pixels on and 3 off, and the standard dash.
    enum class Dash { solid, dots, dash };

    // Drawing inside is clipped to the box (within the enclosing scope), and coordinates
    // start at its top-left corner until the matching popClip.
    virtual void pushClip(int x, int y, int w, int h) = 0;
    virtual void popClip() = 0;
    // From the first colour at the left edge (top edge) to the second at the right (bottom).
    virtual void fillHorizontalGradient(int x, int y, int w, int h, uint32_t left, uint32_t right) = 0;
    virtual void fillVerticalGradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom) = 0;
    using Painter::drawLine;
    virtual void drawLine(float x0, float y0, float x1, float y1, uint32_t argb, float width, Dash dash) = 0;
    virtual void drawRectOutline(
        float left, float top, float right, float bottom, uint32_t argb, float width, Dash dash)
        = 0;
    virtual void fillTriangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t argb) = 0;
};

// Opens a clipped scope for the life of the object.
class CanvasClip {
public:
    CanvasClip(Canvas& canvas, int x, int y, int w, int h)
        : canvas_(canvas)
    {
        canvas_.pushClip(x, y, w, h);
    }
    ~CanvasClip() { canvas_.popClip(); }
    CanvasClip(const CanvasClip&) = delete;
    CanvasClip& operator=(const CanvasClip&) = delete;

private:
    Canvas& canvas_;
};

} // namespace Window
