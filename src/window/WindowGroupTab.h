// The members of a group of docked panes in tab order: the panes of one area that
// share one place, of which exactly one is shown.
#pragma once

#include <vector>

namespace Window {

class WindowClient;
class WindowService;

class WindowGroupTab {
public:
    // The grouped, docked panes of owner's area, in docked order, sorted into tab order.
    static std::vector<WindowClient*> collectTabs(WindowService& service, const WindowClient& owner);
    // Orders by "group" value and renumbers them 1, 2, 3, ...; panes with equal values
    // keep their docked order, so the tabs never swap places between two paints.
    static void sortTabs(std::vector<WindowClient*>& tabs);
};

} // namespace Window
