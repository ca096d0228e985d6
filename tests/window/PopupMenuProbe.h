// What the menu tests read of a popup menu: the items it was built with, before or
// instead of opening it.
#pragma once

#include "window/PopupMenu.h"

namespace Window {

struct PopupMenuProbe {
    static Platform::Gui::MenuNode& node(PopupMenu& menu) { return menu.rootNode_; }
};

} // namespace Window
