// Plugin::HungCallWatch: a plug-in call that never returns must not hold the program for
// good. An input plug-in's open that loops on a render worker keeps that worker's shared
// hold on the edit lock, and the next edit then waits for ever on the main thread; the
// same call on the main thread freezes the window. No thread can be taken out of foreign
// code safely, so while the watch runs, a guarded call that has run plug-in code without
// a break for longer than the limit is ended as a fault would be: its report names it,
// the work is saved in a copy of the process first, and the program ends. Time the
// plug-in spends in host code it called back (an export's frames) does not count, nor do
// calls that wait on the user (a plug-in's own settings dialog).
#pragma once

#include <chrono>

#include "foundation/PollingThread.h"

namespace Plugin {

class HungCallWatch {
public:
    // Long enough for any honest call (a decoder opening a large file on a slow disk).
    static constexpr std::chrono::milliseconds defaultLimit { 60000 };

    explicit HungCallWatch(std::chrono::milliseconds limit);

private:
    std::chrono::milliseconds limit_;
    Sync::PollingThread thread_; // last: it stops before the limit goes
};

} // namespace Plugin
