// What the canvas and the painter over a toolkit window's surface draw alike: rectangles
// and text, inside the surface's open drawing scope.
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

protected:
    Platform::Gui::Surface& surface_;
};

extern template class SurfaceDrawing<Canvas>;
extern template class SurfaceDrawing<Painter>;

} // namespace Window
