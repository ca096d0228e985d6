// The menu bar's model. Command ids come from one allocator that gives the ids of
// removed items out again, so rebuilding the menus after a language change never
// grows them past the 16-bit ids the desktop can carry.
#include "window/WindowMenuManager.h"

#include <cstdio>

#include "foundation/Exception.h"
#include "window/ShortcutTable.h"

namespace Window {
namespace {

// Keeps the five top-level menus as a tree of nodes beside a map from command id to callback, tied
// together by the id in each item. Inserting an item takes an id, stores its callback and appends
// the label; runCommand later finds the callback by that id. refresh asks the stored callbacks and
// list providers for the current state. A language change empties the menus, maps and lists
// together, hands the ids back and runs the builders again, so items and lists obtained earlier
// must not be used afterwards.
const wchar_t* const menuTitles[] = { L"ファイル", L"編集", L"表示", L"設定", L"その他" };

} // namespace

WindowMenuManager::WindowMenuManager(std::function<std::wstring(const std::wstring&)> translate)
    : translate_(std::move(translate))
{
    for (const wchar_t* title : menuTitles) {
        MenuItem top;
        top.subMenu = std::make_unique<MenuNode>();
        // The title stays untranslated and only the label is translated, so deleteMenuItems can
        // translate it afresh.
        top.subMenu->title = title;
        top.label = translate_ ? translate_(title) : title;
        bar_.items.push_back(std::move(top));
    }
}

// Hands out count consecutive ids and returns the first. Freed ids are used when they hold a run
// of that length: with 40000, 40001 and 40005 free, a request for 2 gets 40000, while a request
// for 3 takes new ids from nextId_.
int WindowMenuManager::takeIds(int count)
{
    count = std::max(count, 1);
    // A run of freed ids, lowest first.
    for (auto it = freeIds_.begin(); it != freeIds_.end(); ++it) {
        int start = *it;
        int length = 1;
        auto next = std::next(it);
        while (length < count && next != freeIds_.end() && *next == start + length) {
            ++length;
            ++next;
        }
        if (length == count) {
            freeIds_.erase(it, next);
            return start;
        }
    }
    // The highest id given out is 65535. The test comes before nextId_ moves, so a throw leaves
    // the allocator as it was.
    if (nextId_ + count > commandIdLimit)
        throw System::Exception("Window::WindowMenuManager::addCommand", "no menu command id is left.");
    int start = nextId_;
    nextId_ += count;
    return start;
}

int WindowMenuManager::addCommand(std::function<void()> callback)
{
    int id = takeIds(1);
    commands_[id] = std::move(callback);
    return id;
}

bool WindowMenuManager::runCommand(int id)
{
    auto found = commands_.find(id);
    if (found == commands_.end())
        return false;
    // Copied: the command may rebuild the menus.
    auto callback = found->second;
    if (callback)
        callback();
    return true;
}

WindowMenuManager::Item WindowMenuManager::insertItem(
    int position, const std::wstring& text, std::function<void()> callback)
{
    MenuNode& menu = subMenu(position);
    return insertItem(menu, menu.title, text, std::move(callback));
}

WindowMenuManager::Item WindowMenuManager::insertItem(
    MenuNode& menu, const std::wstring& title, const std::wstring& text, std::function<void()> callback)
{
    MenuItem item;
    item.id = addCommand(std::move(callback));
    item.label = translate_ ? translate_(text) : text;
    menu.items.push_back(std::move(item));
    // The caller gets menu and id instead of a pointer to the entry, because entries may move when
    // the menu grows; findItem looks the entry up when needed.
    return { &menu, menu.items.back().id, title };
}

void WindowMenuManager::insertSeparator(MenuNode& menu)
{
    MenuItem item;
    item.separator = true;
    menu.items.push_back(std::move(item));
}

const WindowMenuManager::Item& WindowMenuManager::setEnableCallback(const Item& item, std::function<bool()> callback)
{
    enableCallbacks_.emplace(item.id, std::move(callback));
    return item;
}

const WindowMenuManager::Item& WindowMenuManager::setCheckCallback(const Item& item, std::function<bool()> callback)
{
    checkCallbacks_.emplace(item.id, std::move(callback));
    return item;
}

void WindowMenuManager::setTextCallback(int id, std::function<std::wstring()> callback)
{
    textCallbacks_.emplace(id, std::move(callback));
}

// Reserves one run of ids, so id first + i calls callback with i whatever the provider returns
// later. The unique_ptr keeps the returned reference valid while more lists are added, until
// deleteMenuItems.
WindowMenuManager::ItemList& WindowMenuManager::addItemList(
    MenuNode& menu, int count, std::function<void(int)> callback, std::function<std::vector<std::wstring>()> provider)
{
    count = std::max(count, 1);
    int first = takeIds(count);
    for (int i = 0; i < count; ++i)
        commands_[first + i] = [callback, i] { callback(i); };
    itemLists_.push_back(std::make_unique<ItemList>(ItemList { &menu, first, count, std::move(provider) }));
    return *itemLists_.back();
}

// Empties list.menu and refills it from the provider, so an item inserted separately into the same
// menu would be lost.
void WindowMenuManager::updateItemList(ItemList& list, bool numbered)
{
    if (list.frozen)
        return;
    list.menu->items.clear();
    int id = list.firstId;
    auto entries = list.provider ? list.provider() : std::vector<std::wstring> {};
    // Entries beyond the reserved ids would run other commands.
    if (entries.size() > size_t(list.count))
        entries.resize(size_t(list.count));
    std::map<std::wstring, MenuNode*> groups;
    int k = 0;
    for (const std::wstring& entry : entries) {
        MenuItem item;
        // The id advances with each entry, also when the entry lands in a submenu, so the callback
        // receives the entry's index in the provider's answer.
        item.id = id++;
        MenuNode* target = list.menu;
        if (numbered) {
            wchar_t label[260];
            std::swprintf(label, 260, L"&%d %ls", ++k, entry.c_str());
            item.label = label;
        } else if (list.subMenus) {
            size_t cut = entry.find(L'\\', 1);
            if (cut != std::wstring::npos && cut + 1 < entry.size()) {
                std::wstring name = entry.substr(0, cut);
                item.label = entry.substr(cut + 1);
                auto found = groups.find(name);
                if (found == groups.end()) {
                    MenuItem group;
                    group.label = name;
                    group.subMenu = std::make_unique<MenuNode>();
                    group.subMenu->title = name;
                    // Submenus gather near the top, not where their first entry occurs: the plain
                    // entries P and Q followed by groups A and B end up as P, A, B, Q.
                    size_t position = std::min(groups.size() + 1, list.menu->items.size());
                    MenuNode* node = group.subMenu.get();
                    list.menu->items.insert(list.menu->items.begin() + long(position), std::move(group));
                    found = groups.emplace(name, node).first;
                }
                target = found->second;
            } else {
                item.label = entry;
            }
        } else {
            item.label = entry;
        }
        target->items.push_back(std::move(item));
    }
}

void WindowMenuManager::registerShortcuts(ItemList& list, const std::wstring& title, ShortcutTable& shortcuts)
{
    // The fill must come before the freeze, which would stop it. Once frozen, the list is skipped
    // by refresh, so each shortcut keeps pointing at the entry it was named after.
    updateItemList(list, false);
    list.frozen = true;
    auto entries = list.provider ? list.provider() : std::vector<std::wstring> {};
    std::wstring prefix = (translate_ ? translate_(title) : title) + L":";
    for (size_t k = 0; k < entries.size() && k < size_t(list.count); ++k)
        shortcuts.addShortcut(prefix + entries[k], 0, nullptr, list.menu, list.firstId + int(k));
}

void WindowMenuManager::refresh()
{
    for (auto& [id, callback] : enableCallbacks_)
        if (MenuItem* item = bar_.findItem(id))
            item->enabled = callback();
    for (auto& [id, callback] : checkCallbacks_)
        if (MenuItem* item = bar_.findItem(id))
            item->checked = callback();
    for (auto& [id, callback] : textCallbacks_)
        setItemText(id, callback());
    for (auto& list : itemLists_)
        updateItemList(*list, true);
}

// Replaces the text in front of the tab and keeps the key name after it: Save, a tab and Ctrl+S,
// given Open, becomes Open, a tab and Ctrl+S.
void WindowMenuManager::setItemText(int id, const std::wstring& text)
{
    MenuItem* item = bar_.findItem(id);
    if (!item)
        return;
    size_t tab = item->label.find(L'\t');
    item->label = text + (tab == std::wstring::npos ? std::wstring() : item->label.substr(tab));
}

void WindowMenuManager::setItemKeyText(int id, const std::wstring& keyName)
{
    MenuItem* item = bar_.findItem(id);
    if (!item)
        return;
    item->label = item->label.substr(0, item->label.find(L'\t'));
    if (!keyName.empty())
        item->label += L"\t" + keyName;
}

std::wstring WindowMenuManager::getShortcutName(const Item& item)
{
    MenuItem* found = item.menu ? item.menu->findItem(item.id) : nullptr;
    // The name stays the same whether or not the entry shows its key already.
    std::wstring label = found ? found->label.substr(0, found->label.find(L'\t')) : std::wstring();
    return (translate_ ? translate_(item.title) : item.title) + L":" + label;
}

const WindowMenuManager::Item& WindowMenuManager::registerShortcut(
    const Item& item, int defaultCode, ShortcutTable& shortcuts)
{
    shortcuts.addShortcut(getShortcutName(item), defaultCode, nullptr, item.menu, item.id);
    return item;
}

void WindowMenuManager::releaseIds(const MenuNode& menu)
{
    for (const MenuItem& item : menu.items) {
        // Erasing tells whether the id was still registered, so an id met twice is freed once.
        if (item.id != 0 && commands_.erase(item.id))
            freeIds_.insert(item.id);
        if (item.subMenu)
            releaseIds(*item.subMenu);
    }
}

void WindowMenuManager::deleteMenuItems()
{
    for (int position = 0; position < menuCount; ++position) {
        MenuNode& menu = subMenu(position);
        releaseIds(menu);
        menu.items.clear();
    }
    // Lists reserve ids for entries that may not be shown now, which the walk over the menus
    // cannot find.
    for (const auto& list : itemLists_)
        for (int i = 0; i < list->count; ++i)
            if (commands_.erase(list->firstId + i))
                freeIds_.insert(list->firstId + i);
    // The setters ignore an id that already has a callback, so entries left here would govern
    // whatever item receives the reused id.
    enableCallbacks_.clear();
    checkCallbacks_.clear();
    textCallbacks_.clear();
    itemLists_.clear();
    for (MenuItem& top : bar_.items)
        top.label = translate_ ? translate_(top.subMenu->title) : top.subMenu->title;
}

void WindowMenuManager::buildMenus()
{
    for (const auto& builder : builders_)
        if (builder)
            builder();
}

void WindowMenuManager::changeLanguage(ShortcutTable& shortcuts)
{
    // Goes first because these shortcuts hold menu pointers, and deleteMenuItems destroys submenu
    // nodes they may point to.
    shortcuts.removeIf([](const Shortcut& shortcut) { return shortcut.menu != nullptr; });
    deleteMenuItems();
    buildMenus();
}

} // namespace Window
