// A context menu built in code: items whose commands run callbacks, sub-menus sharing
// the root's command map, shown at the pointer.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "platform/gui/MenuNode.h"

namespace System::Config {
class Int;
}

namespace Window {

class PopupMenu;

// One menu level of a popup menu tree.
class BaseMenu {
public:
    struct Item {
        Platform::Gui::MenuNode* menu;
        int id;
        // Marks the item as the chosen one with a bullet (setChecked(false) after it
        // gives the bullet style unmarked).
        const Item& setRadioCheck() const;
        const Item& setChecked(bool checked) const;
        const Item& setEnabled(bool enabled) const;
    };

    // A sub-menu appended at the end of parent.
    BaseMenu(BaseMenu& parent, const std::wstring& text);

    Item insertItem(const std::wstring& text, std::function<void()> callback);
    // An option item, checked while setting is not 0: choosing it flips the setting,
    // then runs then (when set). The setting must outlive the menu.
    Item insertToggle(const std::wstring& text, System::Config::Int& setting, std::function<void()> then = {});
    // An item for an entry of a menu list built elsewhere: an empty action does nothing,
    // and the item is greyed when grayed is set.
    Item insertAction(const std::wstring& text, std::function<void()> action, bool grayed);
    void insertSeparator();
    int registerCommand(std::function<void()> callback);
    // The position of sub in this menu; -1 when it is not here.
    int getSubMenuPosition(const BaseMenu& sub) const;
    // Greys the item at position (a sub-menu that would be empty, for one).
    void enableByPosition(int position, bool enabled);
    // Marks the entry at position (a folder holding the marked item) with a bullet.
    void radioCheckByPosition(int position, bool checked);

protected:
    BaseMenu(PopupMenu& root, Platform::Gui::MenuNode& node);
    PopupMenu& root_;
    Platform::Gui::MenuNode& node_;
};

class PopupMenu : public BaseMenu {
public:
    static constexpr int firstCommandId = 40000;

    PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    // Opens at the pointer; onClose runs when the menu goes, before the chosen command.
    void show(const std::function<void()>& onClose = {});

    // True while a popup menu is open or its chosen command runs.
    static bool isMenuOpen();
    // Where the last popup menu opened, in screen coordinates.
    static void menuPoint(int& x, int& y);

    int registerRootCommand(std::function<void()> callback);
    bool runCommand(int id);

private:
    Platform::Gui::MenuNode rootNode_;
    std::unordered_map<int, std::function<void()>> commands_;
    friend struct PopupMenuProbe; // tests read the items a menu was built with
};

} // namespace Window
