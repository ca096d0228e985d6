// A context menu described as data, opened at the pointer in a nested loop.
#pragma once

#include "platform/gui/MenuNode.h"

namespace Platform::Gui {

class ContextMenu {
public:
    // Opens the menu at the pointer and returns the command id chosen, 0 when dismissed.
    // The loop goes on running timers and posted work while the menu is open.
    static int exec(MenuNode& menu, int& screenX, int& screenY);
};

} // namespace Platform::Gui
