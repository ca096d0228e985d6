// Cursor shapes on a window: the desktop's shapes, and the program's own pictures for
// the value sliders.
#include <gtest/gtest.h>

#include <QCursor>
#include <QPixmap>
#include <QWidget>

#include "platform/gui/Surface.h"
#include "window/WindowMouseService.h"

namespace {

using Shape = Window::MouseCursor::Shape;

TEST(SurfaceCursor, ShapesAndOwnPictures)
{
    Platform::Gui::Surface surface(L"cursor", 0, 0, 200, 100, 64);
    // The native handle is the Qt widget itself, so the cursor set through the surface can be read
    // back from it.
    auto& widget = *static_cast<QWidget*>(surface.nativeHandle());
    struct Case {
        Shape shape;
        Qt::CursorShape expected;
    };
    const Case cases[] = { { Shape::none, Qt::BlankCursor }, { Shape::iBeam, Qt::IBeamCursor },
        { Shape::hand, Qt::PointingHandCursor }, { Shape::exchangeNS, Qt::SplitVCursor },
        { Shape::leftRight, Qt::BitmapCursor }, { Shape::smallCross, Qt::BitmapCursor } };
    for (const Case& c : cases) {
        surface.setCursorShape(int(c.shape));
        EXPECT_EQ(widget.cursor().shape(), c.expected) << int(c.shape);
    }
    // The loop ended on smallCross, so leftRight has to be set again before its picture and hot
    // spot are checked.
    surface.setCursorShape(int(Shape::leftRight));
    QPixmap picture = widget.cursor().pixmap();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(widget.cursor().hotSpot(), QPoint(16, 16));
}

} // namespace
