// Forwards the canvas calls to the surface and its shape drawing.
#include "window/SurfaceCanvas.h"

#include "platform/gui/Surface.h"
#include "platform/gui/SurfaceShapes.h"

namespace Window {

using Platform::Gui::SurfaceShapes;

// A clip is a paint scope of the surface begun with the rectangle, so each pushClip needs its own
// popClip to end it.
void SurfaceCanvas::pushClip(int x, int y, int w, int h) { surface_.beginPaint(x, y, w, h); }
void SurfaceCanvas::popClip() { surface_.endPaint(); }

void SurfaceCanvas::fillHorizontalGradient(int x, int y, int w, int h, uint32_t left, uint32_t right)
{
    // The final argument picks the direction: true runs from left to right, false from top to
    // bottom.
    SurfaceShapes::fillGradient(surface_, x, y, w, h, left, right, true);
}

void SurfaceCanvas::fillVerticalGradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom)
{
    SurfaceShapes::fillGradient(surface_, x, y, w, h, top, bottom, false);
}

// Colour comes before width here, the reverse of the inherited drawLine. The dash style is passed
// as its number, so the order of Dash's values matters to the shape drawing.
void SurfaceCanvas::drawLine(float x0, float y0, float x1, float y1, uint32_t argb, float width, Dash dash)
{
    SurfaceShapes::drawLine(surface_, x0, y0, x1, y1, argb, width, static_cast<int>(dash));
}

// Takes the four edges, not a corner with a width and height as fillRect does.
void SurfaceCanvas::drawRectOutline(
    float left, float top, float right, float bottom, uint32_t argb, float width, Dash dash)
{
    SurfaceShapes::drawRectOutline(surface_, left, top, right, bottom, argb, width, static_cast<int>(dash));
}

void SurfaceCanvas::fillTriangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t argb)
{
    SurfaceShapes::fillTriangle(surface_, x0, y0, x1, y1, x2, y2, argb);
}

} // namespace Window
