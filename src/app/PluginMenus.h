// The menu entries plug-ins registered: a sub-menu of one list (file output, import,
// export, edit), built once, each entry registered as a shortcut command "<title>:<name>".
#pragma once

#include <string>
#include <vector>

#include "app/MenuBase.h"
#include "plugin/CommonPluginService.h"

namespace Menu {

class PluginMenus {
public:
    using Run = void (Plugin::CommonPluginService::*)(int index);

    // Fills sub (the sub-menu named title, which the caller adds only for a list that is not
    // empty) with one item per entry. Choosing an entry runs it through run; a failure of the plug-in is shown to the
    // user in the error box (the project stays as the closed section left it).
    static void addList(const MenuContext& context, Window::MenuNode& sub, const std::wstring& title,
        const std::vector<Plugin::CommonPluginService::MenuEntry>& entries, Run run);
    // Fills a list of plug-in entries once and keeps it so: an entry "group\label" goes
    // into the sub-menu group, and with a shortcut table each entry becomes the shortcut
    // command "<title>:<entry>".
    static void fillOnce(
        const MenuContext& context, Window::WindowMenuManager::ItemList& list, const std::wstring& title);
    // Runs a plug-in menu command, showing its failure.
    static void runShowingFailure(Plugin::CommonPluginService& plugins, Run run, int index);
};

} // namespace Menu
