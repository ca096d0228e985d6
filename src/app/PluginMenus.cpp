/*
 * Builds a menu list from plug-in entries and runs the chosen one by its index. addList registers
 * the list and has fillOnce fill and freeze it; a choice goes through runShowingFailure, which
 * logs and shows standard exceptions instead of passing them on.
 */
#include "app/PluginMenus.h"

#include "app/MessageDialogs.h"
#include "foundation/Log.h"

namespace Menu {

void PluginMenus::runShowingFailure(Plugin::CommonPluginService& plugins, Run run, int index)
{
    try {
        (plugins.*run)(index);
    } catch (const std::exception& e) {
        System::Log::error("Menu::PluginMenus::runShowingFailure", "%s", e.what());
        Dialog::showError(e.what());
    }
}

void PluginMenus::addList(const MenuContext& context, Window::MenuNode& sub, const std::wstring& title,
    const std::vector<Plugin::CommonPluginService::MenuEntry>& entries, Run run)
{
    Plugin::CommonPluginService* plugins = context.plugins;
    // With no entries, plug-in service or menu manager, sub is left untouched.
    if (!plugins || entries.empty() || !context.menus)
        return;
    // The name function holds entries by reference, so the caller's vector must still exist when
    // fillOnce fills the list below.
    auto& list = context.menus->addItemList(
        sub, int(entries.size()), [plugins, run](int index) { runShowingFailure(*plugins, run, index); },
        [&entries] {
            std::vector<std::wstring> names;
            for (const auto& entry : entries)
                names.emplace_back(entry.name);
            return names;
        });
    fillOnce(context, list, title);
}

void PluginMenus::fillOnce(
    const MenuContext& context, Window::WindowMenuManager::ItemList& list, const std::wstring& title)
{
    // Plug-ins group their entries by a name before a backslash ("Tools\First").
    list.subMenus = true;
    if (context.shortcuts)
        context.menus->registerShortcuts(list, title, *context.shortcuts);
    else
        context.menus->updateItemList(list, false);
    // Set only after the fill above, which needs the list still open to change.
    list.frozen = true;
}

} // namespace Menu
