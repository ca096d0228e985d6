// The notice that a file export has finished: a balloon in the notification area for
// five seconds, or where the desktop has no notification area a tooltip at the mouse for
// as long, with a log line.
#pragma once

#include <cstdint>

namespace Window {

class TrayNotice {
public:
    static void showFileOutputComplete();
    static void remove();

private:
    // The balloon up now, if any, and the timer that removes it.
    struct State {
        bool shown = false;
        uintptr_t timer = 0;
    };
    static State& state();
    friend struct TrayNoticeProbe; // tests read whether a balloon is up
};

} // namespace Window
