// What the menu tests read of the window menu's bookkeeping: how many commands it holds,
// so that a rebuild is seen to give back the ids it took.
#pragma once

#include <cstddef>

#include "window/WindowMenuManager.h"

namespace Window {

struct WindowMenuManagerProbe {
    static size_t commandCount(const WindowMenuManager& menus) { return menus.commands_.size(); }
};

} // namespace Window
