// Window input and cursors: the desktop's cursor shapes and the program's own pictures for
// value sliders, and key repeats that wait to be handled coalesced.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include <vector>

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

// A key of the keypad reaches the window as the keypad's own code, Num Lock on or off;
// the same key of the main block keeps its own code (or none).
TEST(SurfaceKeys, KeypadKeysHaveCodesOfTheirOwn)
{
    Platform::Gui::Surface surface(L"keys", 0, 0, 200, 100, 64);
    std::vector<int> downs;
    Platform::Gui::Surface::Handlers handlers;
    handlers.input = [&](Platform::Gui::InputRecord& record) {
        if (record.kind == Platform::Gui::InputRecord::Kind::keyDown)
            downs.push_back(record.key);
        return false;
    };
    surface.setHandlers(std::move(handlers));
    auto* widget = static_cast<QWidget*>(surface.nativeHandle());
    struct Case {
        Qt::Key key;
        bool keypad;
        int code; // 0: no key record
    };
    const Case cases[] = { { Qt::Key_0, true, 0x60 }, { Qt::Key_8, true, 0x68 }, { Qt::Key_9, true, 0x69 },
        { Qt::Key_Asterisk, true, 0x6A }, { Qt::Key_Plus, true, 0x6B }, { Qt::Key_Minus, true, 0x6D },
        { Qt::Key_Period, true, 0x6E }, { Qt::Key_Comma, true, 0x6E }, { Qt::Key_Slash, true, 0x6F },
        { Qt::Key_Enter, true, 0x0D }, { Qt::Key_Up, true, 0x26 }, { Qt::Key_Home, true, 0x24 },
        { Qt::Key_8, false, 0x38 }, { Qt::Key_Plus, false, 0 }, { Qt::Key_Up, false, 0x26 } };
    for (const Case& c : cases) {
        downs.clear();
        QKeyEvent press(QEvent::KeyPress, c.key, c.keypad ? Qt::KeypadModifier : Qt::NoModifier, QString());
        QCoreApplication::sendEvent(widget, &press);
        EXPECT_EQ(downs, c.code ? std::vector<int> { c.code } : std::vector<int> {})
            << "Qt key " << std::hex << int(c.key) << (c.keypad ? " on the keypad" : "");
        EXPECT_EQ(Platform::Gui::Surface::virtualKeyOf(c.key, c.keypad), c.code);
    }
}

// While the gate is closed, a widget hosted in a window takes no input: its key presses
// and right-button releases reach the window's input handler as records instead (in the
// window's client coordinates), and everything else goes nowhere.
TEST(SurfaceKeys, AClosedGateHandsTheHostedWidgetsInputToItsWindow)
{
    Platform::Gui::Surface surface(L"gate", 0, 0, 200, 100, 64);
    std::vector<std::pair<Platform::Gui::InputRecord::Kind, int>> records;
    Platform::Gui::Surface::Handlers handlers;
    handlers.input = [&](Platform::Gui::InputRecord& record) {
        records.emplace_back(
            record.kind, record.kind == Platform::Gui::InputRecord::Kind::rightUp ? record.x : record.key);
        return true;
    };
    surface.setHandlers(std::move(handlers));
    auto* window = static_cast<QWidget*>(surface.nativeHandle());
    struct Hosted : QWidget {
        using QWidget::QWidget;
        int keys = 0;
        int presses = 0;
        void keyPressEvent(QKeyEvent*) override { ++keys; }
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    } hosted(window);
    hosted.setGeometry(30, 10, 50, 50);
    const auto input = [&] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&hosted, &escape);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(35, 15), Qt::RightButton,
            Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&hosted, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), QPointF(35, 15), Qt::RightButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&hosted, &release);
    };
    using Kind = Platform::Gui::InputRecord::Kind;
    Platform::Gui::Surface::setHostedInputGated(true);
    input();
    Platform::Gui::Surface::setHostedInputGated(false);
    EXPECT_EQ(hosted.keys + hosted.presses, 0);
    EXPECT_EQ(records, (std::vector<std::pair<Kind, int>> { { Kind::keyDown, 0x1B }, { Kind::rightUp, 35 } }));
    // Open again, the widget has its input back.
    input();
    EXPECT_EQ(hosted.keys, 1);
    EXPECT_EQ(hosted.presses, 1);
}

} // namespace
