// The text field and slider in a real main window (offscreen): keys typed into the
// window, the input method's composition drawn in the field and its commit inserted,
// and a slider field typed into and left with Enter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "foundation/Clipboard.h"
#include "window/OffscreenWindow.h"
#include "window/PaintingPane.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/EditControl.h"
#include "window/control/SliderInputControl.h"

namespace {

// Events are sent to the real widget and reach the control through the window and the mouse
// service, so these tests cover the whole path and not just the control.
class OffscreenField : public TestSupport::OffscreenWindow<TestSupport::PaintingPane> {
public:
    ~OffscreenField() override
    {
        // The controls go before the base class takes down the window and the pane whose area they
        // were built on.
        slider.reset();
        edit.reset();
    }
    // A client point of the window as a point of its widget (below the menu bar).
    QPoint at(int x, int y)
    {
        // Controls are placed relative to the pane, so the pane's origin is added first; the
        // detour over screen coordinates then accounts for whatever lies between the main window's
        // client area and the widget.
        x += pane->rectangle.x;
        y += pane->rectangle.y;
        service->mainWindow().clientToScreen(x, y);
        return widget().mapFromGlobal(QPoint(x, y));
    }
    QImage shown() { return widget().grab().toImage(); }

    std::unique_ptr<Control::EditControl> edit;
    std::unique_ptr<Control::SliderInputControl> slider;
};

TEST_F(OffscreenField, TypingAndTheInputMethod)
{
    edit = std::make_unique<Control::EditControl>(pane->area, 20, 20, 300, 60);
    edit->procPaint();
    QTest::mouseClick(&widget(), Qt::LeftButton, {}, at(40, 40));
    // The click gives the field the focus, and the keys typed from here on are sent to the widget,
    // not to the field.
    ASSERT_EQ(Window::WindowMouseService::instance().focusMouse(), edit.get());
    EXPECT_TRUE(widget().inputMethodQuery(Qt::ImEnabled).toBool());
    QTest::keyClicks(&widget(), QStringLiteral("abc"));
    QTest::keyClick(&widget(), Qt::Key_Backspace);
    QTest::keyClick(&widget(), Qt::Key_Return);
    QTest::keyClicks(&widget(), QStringLiteral("d"));
    // Backspace takes the c, Return adds a line feed and the d follows it: four characters, which
    // is also the selection end that Ctrl+A has to reach.
    EXPECT_EQ(edit->text, L"ab\nd");
    QTest::keyClick(&widget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit->selectionEnd, 4) << "Ctrl+A arrives as its control character";

    // Drops the selection of Ctrl+A and puts the caret behind the d; with everything still
    // selected, the committed text would replace the field's content instead of extending it.
    QTest::keyClick(&widget(), Qt::Key_End, Qt::ControlModifier);
    // Taken after the caret has moved, so that this move does not count as a difference in the
    // comparison below.
    QImage before = shown();
    QInputMethodEvent compose(QStringLiteral("にほん"), {});
    QCoreApplication::sendEvent(&widget(), &compose);
    EXPECT_EQ(edit->preedit, L"にほん");
    EXPECT_EQ(edit->text, L"ab\nd");
    EXPECT_NE(shown(), before) << "the composition is drawn in the field";
    // The event carries a commit string and an empty composition, so it both inserts the text and
    // ends the preedit.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本"));
    QCoreApplication::sendEvent(&widget(), &commit);
    EXPECT_EQ(edit->text, L"ab\nd日本");
    EXPECT_TRUE(edit->preedit.empty());
    EXPECT_TRUE(widget().inputMethodQuery(Qt::ImCursorRectangle).toRect().isValid())
        << "the candidate window knows where the caret is";
}

TEST_F(OffscreenField, ContextMenuCopiesTheSelection)
{
    edit = std::make_unique<Control::EditControl>(pane->area, 20, 20, 300, 60);
    edit->contextMenuFlag = true;
    edit->setText(L"menu text");
    QTest::mouseClick(&widget(), Qt::LeftButton, {}, at(40, 40));
    QTest::keyClick(&widget(), Qt::Key_A, Qt::ControlModifier);
    // A known content beforehand, so that a menu that copies nothing cannot pass on what an
    // earlier test left in the clipboard.
    System::Clipboard::setText(L"before");
    // Queued before the right click, because that click returns only after the menu has been dealt
    // with: the result is checked right behind it. The timer fires while the menu is open and
    // operates it.
    QTimer::singleShot(0, [] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        // Cut, copy, paste, delete: the second entry.
        QTest::keyClick(popup, Qt::Key_Down);
        // The first Down marks the first entry, the second one moves on to copy.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    QTest::mouseClick(&widget(), Qt::RightButton, {}, at(40, 40));
    std::wstring copied;
    ASSERT_TRUE(System::Clipboard::getText(copied));
    EXPECT_EQ(copied, L"menu text");
    // Cut would fill the clipboard just the same; the unchanged text shows that it was copy that
    // ran.
    EXPECT_EQ(edit->text, L"menu text");
}

TEST_F(OffscreenField, SliderFieldTypedAndLeft)
{
    slider = std::make_unique<Control::SliderInputControl>(pane->area, 20, 100, 300, 22);
    slider->setRange(0, -100, 100, 0.1);
    slider->procPaint();
    // The slider spans x 20 to 320 and y 100 to 122, so this point is in its middle across.
    QTest::mouseClick(&widget(), Qt::LeftButton, {}, at(170, 110));
    ASSERT_TRUE(slider->edit->visible);
    EXPECT_FALSE(widget().inputMethodQuery(Qt::ImEnabled).toBool()) << "numbers are typed without the input method";
    QTest::keyClicks(&widget(), QStringLiteral("12.34"));
    // Unlike in the plain field, Return inserts no line feed here: it takes over the number and
    // hides the edit again. The typed 12.34 ends up as 12.3, in steps of 0.1.
    QTest::keyClick(&widget(), Qt::Key_Return);
    EXPECT_FALSE(slider->edit->visible);
    EXPECT_EQ(slider->valueText, L"12.3");
}

} // namespace
