// What the export notice's test reads: whether a balloon is up in the notification area.
#pragma once

#include "window/TrayNotice.h"

namespace Window {

struct TrayNoticeProbe {
    static bool isShown() { return TrayNotice::state().shown; }
};

} // namespace Window
