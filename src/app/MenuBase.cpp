/*
 * Puts items into the menu model and ties conditions to them, leaving most of the work to the menu
 * manager of the context. Inserting comes first: the Item it returns is what setEnable and
 * setCheck need to attach a condition. Sub-menus are the exception, as their nodes are built here
 * and appended to the parent directly.
 */
#include "app/MenuBase.h"

#include "foundation/Singleton.h"
#include "foundation/TranslateService.h"
#include "platform/gui/Surface.h"
#include "window/WindowService.h"

namespace Menu {

std::wstring MenuBase::shownLabel(const std::wstring& label)
{
    return Translate::TranslateService::translateShown(label);
}

MenuBase::Item MenuBase::insertItem(Window::MenuNode& node, const std::wstring& label, std::function<void()> action)
{
    // The menu manager looks the label up in the menu table.
    return context_.menus->insertItem(node, title(), label, std::move(action));
}

MenuBase::Item MenuBase::insertCommand(
    Window::MenuNode& node, const std::wstring& label, int defaultKey, std::function<void()> action)
{
    Item item = insertItem(node, label, std::move(action));
    // Without a shortcut table the item is still inserted and returned; it just gets no key.
    if (context_.shortcuts)
        context_.menus->registerShortcut(item, defaultKey, *context_.shortcuts);
    return item;
}

MenuBase::Item MenuBase::insertUnavailable(Window::MenuNode& node, const std::wstring& label)
{
    Item item = insertItem(node, label, [] {});
    setEnable(item, [] { return false; });
    return item;
}

Window::MenuNode& MenuBase::insertSubMenu(Window::MenuNode& parent, const std::wstring& label)
{
    Window::MenuItem item;
    item.subMenu = std::make_unique<Window::MenuNode>();
    item.subMenu->title = label;
    item.label = shownLabel(label);
    // Taken before the move, which leaves item.subMenu null. The node itself stays where it is on
    // the heap, so the reference holds after its owner has moved into parent.
    Window::MenuNode& node = *item.subMenu;
    parent.items.push_back(std::move(item));
    return node;
}

void MenuBase::setEnable(const Item& item, std::function<bool()> condition)
{
    context_.menus->setEnableCallback(item, std::move(condition));
}

void MenuBase::setCheck(const Item& item, std::function<bool()> condition)
{
    context_.menus->setCheckCallback(item, std::move(condition));
}

Dialog::DialogHost MenuBase::dialogHost() const
{
    Dialog::DialogHost host;
    host.service = context_.windows;
    if (context_.windows)
        host.owner = static_cast<QWidget*>(context_.windows->mainWindow().nativeHandle());
    return host;
}

} // namespace Menu
