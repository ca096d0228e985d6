// What the canvas and the painter over a toolkit window's surface draw alike: rectangles,
// text, the controls' shapes and pictures, inside the surface's open drawing scope. Both
// take them from here, so a shape the painter draws is never left to the base's empty
// default on the canvas (a timeline pane's icons once drew nothing that way).
#pragma once

#include <cstdint>
#include <string>

#include "window/Canvas.h"
#include "window/Painter.h"

namespace Platform::Gui {
class Surface;
}

namespace Window {

template <class Base> class SurfaceDrawing : public Base {
public:
    explicit SurfaceDrawing(Platform::Gui::Surface& surface)
        : surface_(surface)
    {
    }
    void fillRect(int x, int y, int w, int h, uint32_t argb) override;
    void drawText(
        int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const TextFormat& format) override;
    void measureText(const std::wstring& text, const TextFormat& format, int& width, int& height) override;
    void drawLine(float x1, float y1, float x2, float y2, float width, uint32_t argb) override;
    void fillPolygon(const float* xy, int points, uint32_t argb) override;
    void fillEllipse(float x, float y, float w, float h, uint32_t argb) override;
    void drawBitmap(int x, int y, int w, int h, const Bitmap& bitmap, float opacity) override;
    void drawElidedText(
        int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const TextFormat& format) override;

protected:
    Platform::Gui::Surface& surface_;
};

extern template class SurfaceDrawing<Canvas>;
extern template class SurfaceDrawing<Painter>;

} // namespace Window
