// What the explorer tests reach of a folder browser: its view widget, to read and set the
// look it shows and to act on its entries.
#pragma once

#include "window/control/ExplorerControl.h"
#include "window/control/ExplorerView.h"

namespace Control {

struct ExplorerControlProbe {
    static ExplorerView* view(const ExplorerControl& explorer) { return explorer.view_.get(); }
};

} // namespace Control
