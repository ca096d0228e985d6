// The tooltip's three timeout modes on the offscreen platform: gone at the next mouse
// move, gone after its time, or staying until hidden.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <memory>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "platform/gui/Surface.h"
#include "platform/gui/ToolTipWindow.h"
#include "support/ShownToolTip.h"
#include "window/ToolTips.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace {

using Window::ToolTips;

// Shows tips through the static ToolTips calls and ends them with real Qt mouse events or by
// letting the event loop run. The service must exist first, since its main window receives the
// moves. The tip is shared state that outlives a test, so the destructor hides it, while the
// service is still alive.
class ToolTip : public testing::Test {
protected:
    ToolTip()
    {
        style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
        Window::WindowMouseService::instance().reset();
        service = std::make_unique<Window::WindowService>(store, style);
    }
    ~ToolTip() override { ToolTips::hide(); }
    void moveMouse(int x, int y)
    {
        QTest::mouseMove(static_cast<QWidget*>(service->mainWindow().nativeHandle()), QPoint(x, y));
    }

    System::IniFile store;
    System::IniFile style;
    // Declared last so that it is destroyed first, before the two settings files it was built
    // from.
    std::unique_ptr<Window::WindowService> service;
};

TEST_F(ToolTip, AHoverHintGoesAtTheNextMouseMove)
{
    moveMouse(100, 100);
    ToolTips::show(10, 10, L"hint", -1);
    EXPECT_NE(TestSupport::shownToolTip(), nullptr);
    EXPECT_EQ(Platform::Gui::ToolTipWindow::text(), L"hint");
    moveMouse(101, 100);
    EXPECT_FALSE(ToolTips::isShown());
    EXPECT_EQ(TestSupport::shownToolTip(), nullptr);
}

TEST_F(ToolTip, AnInputErrorGoesAfterItsTimeWithoutAnyMove)
{
    ToolTips::show(10, 10, L"error", 50);
    EXPECT_TRUE(ToolTips::isShown());
    // qWaitFor runs the event loop and returns as soon as the tip is gone; 10000 is only the limit
    // for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([] { return !ToolTips::isShown(); }, 10000));
    EXPECT_EQ(TestSupport::shownToolTip(), nullptr);
}

TEST_F(ToolTip, AHintBesideAControlStaysUntilItsOwnerHidesIt)
{
    ToolTips::show(10, 10, L"timed", 50);
    ToolTips::show(20, 10, L"beside", 0); // showing again with 0 ends the timer
    moveMouse(150, 100);
    moveMouse(160, 100);
    // 300 ms is well past the 50 of the first tip, so a timer left running would have hidden this
    // one. False means the wait ran out with the tip still up.
    EXPECT_FALSE(QTest::qWaitFor([] { return !ToolTips::isShown(); }, 300)) << "still shown";
    EXPECT_EQ(Platform::Gui::ToolTipWindow::text(), L"beside");
    ToolTips::hide();
    EXPECT_EQ(TestSupport::shownToolTip(), nullptr);
}

// A receiver that shows its hint when the pointer rests over it.
class HintArea : public Window::WindowMouse {
public:
    // rect_ gets its values only after the base constructor has run, so what is passed here is
    // just its address.
    explicit HintArea(Platform::Gui::Surface* window)
        : WindowMouse(window, &rect_, 100)
    {
    }
    void procHover() override { ToolTips::showAtCursor(L"hint", -1); }
    Window::MouseRect rect_ { 0, 0, 400, 300 };
};

TEST_F(ToolTip, RestingThePointerShowsAHoverHintThatTheNextMoveHides)
{
    HintArea area(&service->mainWindow());
    moveMouse(100, 100);
    EXPECT_TRUE(QTest::qWaitFor([] { return ToolTips::isShown(); }, 10000));
    // Both points lie inside the 400 x 300 area, so it is the move itself that hides the tip, not
    // leaving the area.
    moveMouse(110, 100);
    EXPECT_FALSE(ToolTips::isShown());
}

} // namespace
