// The canvas over a toolkit window's surface: draws inside the surface's open drawing scope.
#pragma once

#include "window/SurfaceDrawing.h"

namespace Window {

class SurfaceCanvas : public SurfaceDrawing<Canvas> {
public:
    using SurfaceDrawing::SurfaceDrawing;
    // Opens a scope that popClip must close; calls have to be balanced.
    void pushClip(int x, int y, int w, int h) override;
    void popClip() override;
    void fillHorizontalGradient(int x, int y, int w, int h, uint32_t left, uint32_t right) override;
    void fillVerticalGradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom) override;
    using SurfaceDrawing::drawLine;
    // Declaring this overload would hide the inherited drawLine without a dash; the using
    // declaration above keeps both callable. The two differ in the order of colour and width as
    // well.
    void drawLine(float x0, float y0, float x1, float y1, uint32_t argb, float width, Dash dash) override;
    void drawRectOutline(
        float left, float top, float right, float bottom, uint32_t argb, float width, Dash dash) override;
    void fillTriangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t argb) override;
};

} // namespace Window
