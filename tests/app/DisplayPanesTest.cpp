// The Display menu's pane entries on a real window service: one per pane in the order the
// panes registered, the explorer panes in their sub-menu with their current titles, and
// each entry showing or hiding its pane with a check mark while it is shown.
#include <gtest/gtest.h>

#include <memory>

#include "app/MenuSet.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "platform/gui/Application.h"
#include "window/WindowClient.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace {

// A bare pane that gives the window service something to list. The tests need only its title, its
// section name and whether it starts shown.
class Pane : public Window::WindowClient {
public:
    Pane(Window::WindowService& service, const wchar_t* title, const char* section, bool shown)
        : WindowClient(service, title, section, Placement { 0, 0, 0.5f, 1, 0, shown }, 0)
    {
    }
    bool recreateInstance() override { return false; }
    // An empty shownTitle falls back to the constructor's title, so a pane can change its menu
    // label while it runs, as the explorer pane does below.
    std::wstring getWindowTitle() const override { return shownTitle.empty() ? title : shownTitle; }
    std::wstring shownTitle;
};

TEST(DisplayPanes, EveryPaneHasAnEntryThatShowsAndHidesIt)
{
    // Qt picks its platform plug-in when the application object is constructed, so this must come
    // first. The offscreen platform needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    // Qt keeps using argc and argv after construction, so both are locals declared before the
    // application and outlive it.
    char name[] = "app_tests";
    char* argv[] = { name, nullptr };
    Platform::Gui::Application application(argc, argv);
    System::IniFile style;
    style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
    System::IniFile store;
    // The mouse service is one instance for the whole process, so it is reset before this test's
    // window service is made.
    Window::WindowMouseService::instance().reset();
    {
        // The inner block ends before the application does, and the panes, declared after the
        // service they refer to, are destroyed before it.
        Window::WindowService windows(store, style);
        Pane timeline(windows, L"タイムライン", "Window.edit", true);
        Pane explorer(windows, L"エクスプローラー", "Window.explorer.0", true);
        // This pane starts hidden, which gives the unchecked entry that is later switched on.
        Pane preview(windows, L"プレビュー", "Window.preview", false);
        Edit::EditService edit(nullptr, nullptr, nullptr);
        Edit::EditCommand commands(edit);
        Menu::MenuContext context;
        context.menus = &windows.menus();
        context.edit = &edit;
        context.commands = &commands;
        context.windows = &windows;
        Menu::MenuSet menus(context);
        // The panes must exist by now, because the entries are made from those registered.
        menus.build();
        windows.menus().buildMenus();

        Window::MenuNode& view = windows.menus().subMenu(Window::WindowMenuManager::view);
        ASSERT_GE(view.items.size(), 3u);
        EXPECT_EQ(view.items[0].label, L"タイムライン");
        EXPECT_EQ(view.items[1].label, L"プレビュー");
        // The explorer pane registered second, yet its sub-menu follows the two plain entries.
        ASSERT_TRUE(view.items[2].subMenu);
        ASSERT_EQ(view.items[2].subMenu->items.size(), 1u);
        explorer.shownTitle = L"/home/films";
        // The label and the check marks are read again on a refresh, without building the menus
        // anew.
        windows.menus().refresh();
        EXPECT_EQ(view.items[2].subMenu->items[0].label, L"/home/films");
        EXPECT_TRUE(view.items[0].checked);
        EXPECT_FALSE(view.items[1].checked);
        windows.menus().runCommand(view.items[1].id);
        windows.menus().refresh();
        EXPECT_FALSE(preview.isHidden());
        EXPECT_TRUE(view.items[1].checked);
        windows.menus().runCommand(view.items[0].id);
        EXPECT_TRUE(timeline.isHidden());
    }
}

} // namespace
