// What every item of an item list is besides its control: a sort key and whether it
// may be dragged to another place.
#pragma once

#include "window/WindowControl.h"

namespace Control {

class ListItemControl;

class ListItemBase {
public:
    virtual ~ListItemBase() = default;
    virtual int getSortKey() { return 0; }
    virtual void setSortKey(int) { }
    virtual bool isMovable() { return false; }

    ListItemControl* list = nullptr;
    Window::WindowControl* control = nullptr; // its height is the item's height
    bool dragging = false;
};

} // namespace Control
