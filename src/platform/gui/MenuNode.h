// A menu as data: its items with their command ids, labels and states. The desktop
// layer shows it; the toolkit builds and refreshes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Platform::Gui {

struct MenuNode;

struct MenuItem {
    int id = 0; // 0 for separators and sub-menus
    std::wstring label; // a shortcut key follows a tab
    bool enabled = true;
    bool checked = false;
    bool radio = false; // checked shows as a bullet
    bool separator = false;
    std::unique_ptr<MenuNode> subMenu;
};

struct MenuNode {
    std::wstring title;
    std::vector<MenuItem> items;

    // The item with that command id here or in a sub-menu; null when none.
    MenuItem* findItem(int id);
};

} // namespace Platform::Gui
