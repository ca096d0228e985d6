// What the tooltip tests read of the one tip: the timeout it was shown with (0 stays,
// above 0 goes after that many ms, below 0 goes at the next mouse move).
#pragma once

#include "window/ToolTips.h"

namespace Window {

struct ToolTipsProbe {
    static int timeout() { return ToolTips::state().timeout; }
};

} // namespace Window
