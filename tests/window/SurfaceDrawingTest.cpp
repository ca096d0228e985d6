// A toolkit window's drawing on the offscreen platform: nested drawing scopes clip to
// their rectangle inside the enclosing one and move the origin to its corner.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "platform/gui/Surface.h"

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
