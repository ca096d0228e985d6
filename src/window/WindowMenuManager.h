// The main menu bar: five top-level menus, the command map every menu command runs
// through, the enable, check and label callbacks re-evaluated whenever a menu opens,
// and numbered item lists whose entries change while the program runs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gui/MenuNode.h"

namespace Window {

class ShortcutTable;
using MenuNode = Platform::Gui::MenuNode;
using MenuItem = Platform::Gui::MenuItem;

class WindowMenuManager {
public:
    static constexpr int firstCommandId = 40000;
    // Ids stay below this: a menu command id is a 16-bit number on the desktop side.
    static constexpr int commandIdLimit = 65536;

    struct Item {
        MenuNode* menu = nullptr;
        int id = 0;
        std::wstring title; // of the top-level menu, untranslated
    };

    struct ItemList {
        MenuNode* menu;
        int firstId;
        int count;
        std::function<std::vector<std::wstring>()> provider;
        bool frozen = false;
        bool subMenus = false;
    };

    // The top-level menus by position.
    enum Position { file, edit, view, settings, other, menuCount };

    // translate: through the "Menu" table while a language file is loaded; may be empty.
    explicit WindowMenuManager(std::function<std::wstring(const std::wstring&)> translate = {});

    MenuNode& bar() { return bar_; }
    MenuNode& subMenu(int position) { return *bar_.items.at(size_t(position)).subMenu; }

    // Appends an item; its command runs callback.
    Item insertItem(int position, const std::wstring& text, std::function<void()> callback);
    Item insertItem(
        MenuNode& menu, const std::wstring& title, const std::wstring& text, std::function<void()> callback);
    void insertSeparator(MenuNode& menu);
    // A command in the root map; throws when no id below the limit is left.
    int addCommand(std::function<void()> callback);
    bool runCommand(int id);

    // The first callback stored for an id stays in force.
    const Item& setEnableCallback(const Item& item, std::function<bool()> callback);
    const Item& setCheckCallback(const Item& item, std::function<bool()> callback);
    void setTextCallback(int id, std::function<std::wstring()> callback);

    ItemList& addItemList(MenuNode& menu, int count, std::function<void(int)> callback,
        std::function<std::vector<std::wstring>()> provider);
    void updateItemList(ItemList& list, bool numbered);
    void registerShortcuts(ItemList& list, const std::wstring& title, ShortcutTable& shortcuts);

    // Before a menu opens: every callback and every list that is not frozen.
    void refresh();

    void setItemText(int id, const std::wstring& text);
    void setItemKeyText(int id, const std::wstring& keyName);
    std::wstring getShortcutName(const Item& item);
    const Item& registerShortcut(const Item& item, int defaultCode, ShortcutTable& shortcuts);

    // The language changed: every top-level menu is emptied, the callbacks and item lists
    // go, and the ids of their commands are given out again to the rebuilt items.
    void deleteMenuItems();

    // The program's menu builders, run in order by buildMenus and again, in the new
    // language, after a language change.
    void addBuilder(std::function<void()> builder) { builders_.push_back(std::move(builder)); }
    void buildMenus();
    // The language changed: the menus' entries leave the shortcut table (the rebuilt items
    // register again), the menus are emptied and the builders fill them anew.
    void changeLanguage(ShortcutTable& shortcuts);

private:
    int takeIds(int count);
    void releaseIds(const MenuNode& menu);

    std::function<std::wstring(const std::wstring&)> translate_;
    MenuNode bar_;
    std::unordered_map<int, std::function<void()>> commands_;
    std::set<int> freeIds_;
    int nextId_ = firstCommandId;
    std::map<int, std::function<bool()>> enableCallbacks_;
    std::map<int, std::function<bool()>> checkCallbacks_;
    std::map<int, std::function<std::wstring()>> textCallbacks_;
    std::vector<std::unique_ptr<ItemList>> itemLists_;
    std::vector<std::function<void()>> builders_;
    friend struct WindowMenuManagerProbe; // tests count the commands held
};

} // namespace Window
