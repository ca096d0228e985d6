// Context menus on the offscreen platform: the chosen item's command runs after the
// close callback, with the menu-open flag set; a dismissed menu runs nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "foundation/Config.h"
#include "window/PopupMenu.h"

namespace {

using Window::BaseMenu;
using Window::PopupMenu;

// Presses keys in the popup menu once it is open.
void pressInMenu(std::vector<Qt::Key> keys)
{
    // A zero timer fires only once an event loop runs, and the menu's show() provides one, so this
    // must be called before show(). The keys are captured by value because the lambda runs after
    // this function has returned.
    QTimer::singleShot(0, [keys] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        for (Qt::Key key : keys)
            QTest::keyClick(popup, key);
    });
}

TEST(PopupMenu, TheChosenCommandRunsAfterTheCloseCallback)
{
    std::vector<std::string> events;
    PopupMenu menu;
    auto first = menu.insertItem(L"Cut", [&events] { events.push_back("cut"); });
    menu.insertSeparator();
    auto second = menu.insertItem(L"Copy",
        [&events] { events.push_back(std::string("copy, open ") + (PopupMenu::isMenuOpen() ? "yes" : "no")); });
    // Ids start at 40000 and rise by one per item. The separator takes none, which is why Copy
    // gets 40001.
    EXPECT_EQ(first.id, 40000);
    EXPECT_EQ(second.id, 40001);
    BaseMenu sub(menu, L"More");
    auto third = sub.insertItem(L"Paste", [] {});
    EXPECT_EQ(third.id, 40002) << "sub-menus register in the root's map";
    // Positions count from zero and include the separator: Cut 0, separator 1, Copy 2, More 3.
    EXPECT_EQ(menu.getSubMenuPosition(sub), 3);

    // The first Down selects Cut, the second skips the separator and lands on Copy, and Return
    // chooses it.
    pressInMenu({ Qt::Key_Down, Qt::Key_Down, Qt::Key_Return });
    menu.show([&events] { events.push_back("closed"); });
    // The list can be compared at once because show() returns only after the close callback and
    // the command have both run.
    EXPECT_EQ(events, (std::vector<std::string> { "closed", "copy, open yes" }));
    EXPECT_FALSE(PopupMenu::isMenuOpen());
}

TEST(PopupMenu, ADismissedMenuRunsOnlyTheCloseCallback)
{
    std::vector<std::string> events;
    PopupMenu menu;
    menu.insertItem(L"Cut", [&events] { events.push_back("cut"); }).setChecked(true).setRadioCheck();
    pressInMenu({ Qt::Key_Escape });
    menu.show([&events] { events.push_back("closed"); });
    EXPECT_EQ(events, std::vector<std::string> { "closed" });
}

TEST(PopupMenu, AToggleShowsItsSettingAndFlipsItWhenChosen)
{
    System::Config::Group options { "Options" };
    System::Config::Int shown { options, "Shown", 1 };
    System::Config::Int hidden { options, "Hidden", 0 };
    int repaints = 0;
    PopupMenu menu;
    auto on = menu.insertToggle(L"Shown", shown, [&repaints] { ++repaints; });
    auto off = menu.insertToggle(L"Hidden", hidden);
    // The check mark is taken from the setting when the toggle is inserted: 1 gives checked, 0
    // unchecked.
    EXPECT_TRUE(on.menu->findItem(on.id)->checked);
    EXPECT_FALSE(off.menu->findItem(off.id)->checked);

    pressInMenu({ Qt::Key_Down, Qt::Key_Return });
    menu.show();
    EXPECT_EQ(shown.get(), 0) << "the first item is chosen";
    EXPECT_EQ(repaints, 1) << "then runs after the flip";

    // The second menu is built without any callback, so the repaint count has to stay at the 1
    // left by the first menu.
    PopupMenu again;
    again.insertToggle(L"Shown", shown);
    again.insertToggle(L"Hidden", hidden);
    pressInMenu({ Qt::Key_Down, Qt::Key_Down, Qt::Key_Return });
    again.show();
    EXPECT_EQ(hidden.get(), 1) << "a toggle without then flips its setting alone";
    EXPECT_EQ(repaints, 1);
}

} // namespace
