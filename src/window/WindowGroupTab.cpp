// Tab membership and order.
#include "window/WindowGroupTab.h"

#include <algorithm>

#include "window/WindowClient.h"
#include "window/WindowService.h"

namespace Window {

std::vector<WindowClient*> WindowGroupTab::collectTabs(WindowService& service, const WindowClient& owner)
{
    std::vector<WindowClient*> tabs;
    for (WindowClient* client : service.dockedClients())
        if (client->groupSetting != 0 && client->dock.area == owner.dock.area && !client->isFloating())
            tabs.push_back(client);
    sortTabs(tabs);
    return tabs;
}

void WindowGroupTab::sortTabs(std::vector<WindowClient*>& tabs)
{
    std::stable_sort(tabs.begin(), tabs.end(),
        [](const WindowClient* a, const WindowClient* b) { return int(a->groupSetting) < int(b->groupSetting); });
    int number = 1;
    for (WindowClient* tab : tabs)
        tab->groupSetting = number++;
}

} // namespace Window
