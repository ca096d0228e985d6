// A toolkit window's drawing on the offscreen platform: nested drawing scopes clip to
// their rectangle inside the enclosing one and move the origin to its corner; the canvas
// and the painter over it draw every shape.
#include <functional>

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "platform/gui/Surface.h"
#include "window/SurfaceCanvas.h"
#include "window/SurfacePainter.h"

TEST(SurfaceDrawing, NestedScopesClipAndMoveTheOrigin)
{
    Platform::Gui::Surface surface(L"scopes", 0, 0, 200, 150, 128);
    surface.show(false);
    surface.beginPaint();
    surface.fillRect(0, 0, 200, 150, 0xFF000000);
    surface.beginPaint(10, 10, 100, 100);
    surface.beginPaint(20, 20, 200, 200); // reaches past the outer scope: clipped to it
    surface.fillRect(0, 0, 500, 500, 0xFFFF0000);
    surface.endPaint();
    surface.fillRect(0, 0, 5, 5, 0xFF00FF00); // the outer scope's origin is back
    surface.endPaint();
    surface.endPaint();
    QImage shown = static_cast<QWidget*>(surface.nativeHandle())->grab().toImage();
    struct Case {
        int x, y;
        QRgb expected;
    };
    const Case cases[] = {
        { 5, 5, 0xFF000000 }, // outside every scope
        { 12, 12, 0xFF00FF00 }, // the outer scope at its own origin
        { 29, 29, 0xFF000000 }, // not yet the inner scope
        { 30, 30, 0xFFFF0000 }, // the inner scope's corner
        { 109, 109, 0xFFFF0000 }, // the outer scope's last pixel
        { 110, 110, 0xFF000000 }, // clipped by the outer scope
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown.pixel(c.x, c.y), c.expected) << c.x << "," << c.y;
}

// The canvas (the timeline's panes) and the painter (the controls) over a window draw the
// same shapes: a picture, an ellipse, a polygon and a line each reach the window from both.
TEST(SurfaceDrawing, TheCanvasAndThePainterDrawEveryShape)
{
    const uint32_t red[4] = { 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000 };
    const Window::Bitmap picture { 2, 2, red };
    const float triangle[] = { 120, 10, 160, 10, 120, 50 };
    struct Shape {
        const char* name;
        std::function<void(Window::Painter&)> draw;
        int x, y; // a pixel the shape covers
    };
    const Shape shapes[] = {
        { "picture", [&](Window::Painter& p) { p.drawBitmap(10, 10, 20, 20, picture, 1.0f); }, 20, 20 },
        { "ellipse", [](Window::Painter& p) { p.fillEllipse(50, 10, 40, 40, 0xFFFF0000); }, 70, 30 },
        { "polygon", [&](Window::Painter& p) { p.fillPolygon(triangle, 3, 0xFFFF0000); }, 125, 15 },
        { "line", [](Window::Painter& p) { p.drawLine(10, 80, 190, 80, 4, 0xFFFF0000); }, 100, 80 },
    };
    for (const bool canvas : { true, false }) {
        Platform::Gui::Surface surface(L"shapes", 0, 0, 200, 150, 128);
        surface.show(false);
        surface.beginPaint();
        {
            Window::SurfaceCanvas onCanvas(surface);
            Window::SurfacePainter onPainter(surface);
            Window::Painter& painter = canvas ? static_cast<Window::Painter&>(onCanvas) : onPainter;
            painter.fillRect(0, 0, 200, 150, 0xFF000000);
            for (const Shape& shape : shapes)
                shape.draw(painter);
        }
        surface.endPaint();
        const QImage shown = static_cast<QWidget*>(surface.nativeHandle())->grab().toImage();
        for (const Shape& shape : shapes)
            EXPECT_EQ(shown.pixel(shape.x, shape.y), 0xFFFF0000u) << (canvas ? "canvas: " : "painter: ") << shape.name;
    }
}
