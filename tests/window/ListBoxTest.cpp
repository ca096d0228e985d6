// The popup list box: placement below or above its control, a choice made with the
// mouse on the offscreen platform, the wheel stepping through rows, and a press
// elsewhere closing it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "platform/gui/PopupList.h"
#include "platform/gui/Surface.h"
#include "window/ListBox.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace {

using Window::ListBox;

TEST(ListBoxPlacement, BelowTheControlUnlessItWouldLeaveTheScreen)
{
    struct Case {
        int screenY, rows;
        int top, height;
    };
    // Control 20 high, rows 18 high, main window 800 high (limit 256), screen ends at 1000.
    const Case cases[] = {
        { 100, 5, 120, 94 }, { 100, 40, 120, 260 }, // at most a quarter of the window, at least 256
        { 900, 5, 806, 94 }, // no room below: above the control
    };
    for (const Case& c : cases) {
        int top = 0;
        int height = 0;
        ListBox::placement(c.screenY, 20, c.rows, 18, 800, 1000, top, height);
        EXPECT_EQ(top, c.top) << c.screenY << " " << c.rows;
        EXPECT_EQ(height, c.height) << c.screenY << " " << c.rows;
    }
}

class PopupListBox : public testing::Test {
protected:
    PopupListBox()
    {
        style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
        Window::WindowMouseService::instance().reset();
        service = std::make_unique<Window::WindowService>(store, style);
        ListBox::initialize();
        for (int i = 0; i < 3; ++i)
            ListBox::addItem(
                L"choice " + std::to_wstring(i), [this, i] { chosen.push_back(i); }, i == 0);
        ListBox::show(service->mainWindow(), 50, 50, 120, 20, nullptr, 720, 100000);
    }
    ~PopupListBox() override { ListBox::hide(); }
    // The list's window as the desktop has it: the one popup list among the top-level
    // widgets, found the way a user's click reaches it.
    static QListWidget* popup()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QListWidget*>(widget); found && found->windowType() == Qt::Popup)
                return found;
        return nullptr;
    }
    static bool popupShown() { return popup() && popup()->isVisible(); }
    // The part of the list that takes the mouse, and where a row is drawn in it.
    QWidget* list() { return popup()->viewport(); }
    QPoint rowCentre(int row) { return popup()->visualItemRect(popup()->item(row)).center(); }

    System::IniFile store;
    System::IniFile style;
    std::unique_ptr<Window::WindowService> service;
    std::vector<int> chosen;
};

TEST_F(PopupListBox, TheRowUnderTheMouseIsChosenByAPress)
{
    ASSERT_TRUE(popupShown());
    EXPECT_EQ(Platform::Gui::PopupList::currentRow(), 0) << "opens on the current value";
    QTest::mouseMove(list(), rowCentre(2));
    EXPECT_EQ(Platform::Gui::PopupList::currentRow(), 2);
    EXPECT_TRUE(chosen.empty()) << "following the mouse chooses nothing";
    QTest::mousePress(list(), Qt::LeftButton, {}, rowCentre(2));
    EXPECT_EQ(chosen, std::vector<int> { 2 });
    EXPECT_FALSE(ListBox::isShown());
    EXPECT_FALSE(popupShown());
}

TEST_F(PopupListBox, CtrlKeepsItOpenAndTheWheelStepsRowByRow)
{
    QTest::mouseMove(list(), rowCentre(1));
    QTest::mousePress(list(), Qt::LeftButton, Qt::ControlModifier, rowCentre(1));
    EXPECT_TRUE(ListBox::isShown());
    ListBox::moveSelection(+1);
    ListBox::moveSelection(+1);
    EXPECT_EQ(chosen, (std::vector<int> { 1, 2, 2 })) << "clamped at the last row";
}

TEST_F(PopupListBox, APressInTheWindowClosesItAndReachesNobody)
{
    Platform::Gui::InputRecord press;
    press.kind = Platform::Gui::InputRecord::Kind::leftDown;
    EXPECT_TRUE(service->filterInput(&service->mainWindow(), press));
    EXPECT_FALSE(ListBox::isShown());
    EXPECT_TRUE(chosen.empty());
}

} // namespace
