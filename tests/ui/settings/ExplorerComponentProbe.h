// What the explorer pane's tests reach of the pane: its folder browser, which takes no
// input through the mouse service (its view widget does) and so is found by no press.
#pragma once

#include "ui/settings/ExplorerComponent.h"
#include "window/control/ExplorerControl.h"

namespace Component {

struct ExplorerComponentProbe {
    static Control::ExplorerControl& browser(ExplorerComponent& pane) { return *pane.browser_; }
};

} // namespace Component
