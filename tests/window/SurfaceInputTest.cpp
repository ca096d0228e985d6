// Window input and cursors: the desktop's cursor shapes and the program's own pictures for
// value sliders, and key repeats that wait to be handled coalesced.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPixmap>
#include <QWidget>

#include "platform/gui/Surface.h"
#include "window/WindowMouseService.h"

namespace {

using Shape = Window::MouseCursor::Shape;

TEST(SurfaceCursor, ShapesAndOwnPictures)
{
    Platform::Gui::Surface surface(L"cursor", 0, 0, 200, 100, 64);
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
    surface.setCursorShape(int(Shape::leftRight));
    QPixmap picture = widget.cursor().pixmap();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(widget.cursor().hotSpot(), QPoint(16, 16));
}

} // namespace

namespace {

TEST(SurfaceKeys, RepeatsWaitingToBeHandledAreCoalesced)
{
    Platform::Gui::Surface surface(L"keys", 0, 0, 200, 100, 64);
    int downs = 0;
    int characters = 0;
    Platform::Gui::Surface::Handlers handlers;
    handlers.input = [&](Platform::Gui::InputRecord& record) {
        if (record.kind == Platform::Gui::InputRecord::Kind::keyDown && record.key == 0x41)
            ++downs;
        if (record.kind == Platform::Gui::InputRecord::Kind::character)
            ++characters;
        return false;
    };
    surface.setHandlers(std::move(handlers));
    auto* widget = static_cast<QWidget*>(surface.nativeHandle());
    // Three repeats arrive before the loop gets to handle any of them.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::postEvent(
            widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(characters, 1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), false);
    QCoreApplication::sendEvent(widget, &press);
    EXPECT_EQ(downs, 2) << "a first press is handled at once";
}

} // namespace
