// A control area of a pane: the rectangle its top-level controls lay out against
// (the pane's rectangle minus a scroll offset) and the flat list of every control
// registered under it, in layout and paint order.
#pragma once

#include <vector>

#include "window/WindowMouse.h"

namespace Window {

class WindowClient;
class WindowControl;

struct LayoutVector {
    WindowClient* pane = nullptr;
    // The top-level window of the pane; every control of the area lives in it.
    Platform::Gui::Surface* window = nullptr;
    int offsetX = 0;
    int offsetY = 0;
    int zOrder = 200;
    const MouseRect* clipRect = nullptr;
    const MouseRect* sourceRect = nullptr;
    MouseRect rect;
    std::vector<WindowControl*> controls; // not owned

    // Follows the source rectangle, then lays out every control in list order.
    void updateLayoutRect();
};

} // namespace Window
