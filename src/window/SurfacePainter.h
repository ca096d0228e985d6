// The painter over a toolkit window's surface: draws inside the surface's current
// drawing scope, so the same drawing code also runs against a recording in tests.
#pragma once

#include "window/SurfaceDrawing.h"

namespace Window {

class SurfacePainter : public SurfaceDrawing<Painter> {
public:
    using SurfaceDrawing::SurfaceDrawing;
    void drawLine(float x1, float y1, float x2, float y2, float width, uint32_t argb) override;
    void fillPolygon(const float* xy, int points, uint32_t argb) override;
    void fillEllipse(float x, float y, float w, float h, uint32_t argb) override;
    void drawBitmap(int x, int y, int w, int h, const Bitmap& bitmap, float opacity) override;
    void drawElidedText(
        int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const TextFormat& format) override;
};

} // namespace Window
