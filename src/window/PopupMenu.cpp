// Popup menus: the tree as data, the commands in the root's map, and the open flag
// that controls read to keep their hover look while a menu is up.
#include "window/PopupMenu.h"

#include <memory>

#include "foundation/Config.h"
#include "foundation/TranslateService.h"
#include "platform/gui/ContextMenu.h"
#include "window/WindowMouseService.h"

namespace Window {
namespace {

struct MenuState {
    bool open = false;
    int x = 0;
    int y = 0;
};

MenuState& menuState()
{
    static MenuState state;
    return state;
}

// Clears the open flag however the scope ends.
struct OpenScope {
    OpenScope() { menuState().open = true; }
    ~OpenScope() { menuState().open = false; }
};

} // namespace

const BaseMenu::Item& BaseMenu::Item::setRadioCheck() const
{
    // The mark is the point of a radio item: the item is the chosen one of its group. A
    // caller that builds every entry of the group sets the state after it (setChecked).
    if (Platform::Gui::MenuItem* item = menu->findItem(id)) {
        item->radio = true;
        item->checked = true;
    }
    return *this;
}

const BaseMenu::Item& BaseMenu::Item::setChecked(bool checked) const
{
    if (Platform::Gui::MenuItem* item = menu->findItem(id))
        item->checked = checked;
    return *this;
}

const BaseMenu::Item& BaseMenu::Item::setEnabled(bool enabled) const
{
    if (Platform::Gui::MenuItem* item = menu->findItem(id))
        item->enabled = enabled;
    return *this;
}

BaseMenu::BaseMenu(PopupMenu& root, Platform::Gui::MenuNode& node)
    : root_(root)
    , node_(node)
{
}

namespace {

Platform::Gui::MenuNode& appendSubMenu(Platform::Gui::MenuNode& parent, const std::wstring& text)
{
    Platform::Gui::MenuItem item;
    item.label = Translate::TranslateService::translateShown(text);
    item.subMenu = std::make_unique<Platform::Gui::MenuNode>();
    item.subMenu->title = text;
    parent.items.push_back(std::move(item));
    return *parent.items.back().subMenu;
}

} // namespace

BaseMenu::BaseMenu(BaseMenu& parent, const std::wstring& text)
    : root_(parent.root_)
    , node_(appendSubMenu(parent.node_, text))
{
}

int BaseMenu::registerCommand(std::function<void()> callback) { return root_.registerRootCommand(std::move(callback)); }

BaseMenu::Item BaseMenu::insertItem(const std::wstring& text, std::function<void()> callback)
{
    Platform::Gui::MenuItem item;
    item.id = registerCommand(std::move(callback));
    // Pane menus are built when they open, so they show the language chosen last.
    item.label = Translate::TranslateService::translateShown(text);
    node_.items.push_back(std::move(item));
    return { &node_, node_.items.back().id };
}

BaseMenu::Item BaseMenu::insertToggle(
    const std::wstring& text, System::Config::Int& setting, std::function<void()> then)
{
    const bool checked = setting != 0;
    Item item = insertItem(text, [&setting, then = std::move(then)] {
        setting = setting ? 0 : 1;
        if (then)
            then();
    });
    item.setChecked(checked);
    return item;
}

BaseMenu::Item BaseMenu::insertAction(const std::wstring& text, std::function<void()> action, bool grayed)
{
    const Item added = insertItem(text, [action = std::move(action)] {
        if (action)
            action();
    });
    if (grayed)
        added.setEnabled(false);
    return added;
}

void BaseMenu::insertSeparator()
{
    Platform::Gui::MenuItem item;
    item.separator = true;
    node_.items.push_back(std::move(item));
}

int BaseMenu::getSubMenuPosition(const BaseMenu& sub) const
{
    for (size_t i = 0; i < node_.items.size(); ++i)
        if (node_.items[i].subMenu.get() == &sub.node_)
            return int(i);
    return -1;
}

void BaseMenu::enableByPosition(int position, bool enabled)
{
    if (position >= 0 && size_t(position) < node_.items.size())
        node_.items[size_t(position)].enabled = enabled;
}

void BaseMenu::radioCheckByPosition(int position, bool checked)
{
    if (position < 0 || size_t(position) >= node_.items.size())
        return;
    node_.items[size_t(position)].radio = true;
    node_.items[size_t(position)].checked = checked;
}

PopupMenu::PopupMenu()
    : BaseMenu(*this, rootNode_)
{
}

int PopupMenu::registerRootCommand(std::function<void()> callback)
{
    int id = firstCommandId + int(commands_.size());
    commands_[id] = std::move(callback);
    return id;
}

bool PopupMenu::runCommand(int id)
{
    auto found = commands_.find(id);
    if (found == commands_.end())
        return false;
    if (found->second)
        found->second();
    return true;
}

void PopupMenu::show(const std::function<void()>& onClose)
{
    int id = 0;
    // The menu takes the input: a press that opened it gets its release there.
    WindowMouseService::instance().endCapture();
    {
        OpenScope open;
        id = Platform::Gui::ContextMenu::exec(rootNode_, menuState().x, menuState().y);
    }
    if (onClose)
        onClose();
    if (id != 0) {
        OpenScope open;
        runCommand(id);
    }
    // A key released while the menu was open ends its hold now.
    WindowMouseService::instance().checkKeyHold();
}

bool PopupMenu::isMenuOpen() { return menuState().open; }

void PopupMenu::menuPoint(int& x, int& y)
{
    x = menuState().x;
    y = menuState().y;
}

} // namespace Window
