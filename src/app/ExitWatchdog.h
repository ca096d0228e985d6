// App::ExitWatchdog: the end of the program must not wait for ever on a thread stuck in a
// plug-in's code. A plug-in that never returns keeps its render worker from stopping, and
// the join of that worker would never end: the window is gone, the process stays. From
// the end of the main loop (after the user's save) until the release is done, the watch
// looks at the guarded calls into plug-ins; when one has run longer than the limit, the
// last words run (they may take no lock another thread holds) and the process ends at
// once.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "foundation/PollingThread.h"

namespace App {

class ExitWatchdog {
public:
    static constexpr std::chrono::milliseconds defaultLimit { 10000 };

    // keptWork: where the user's work is (a path), said in the message; empty when the
    // unsaved edits were given up.
    ExitWatchdog(std::chrono::milliseconds limit, std::function<void()> lastWords, std::string keptWork = {});
    // The release ended: the watch stops when the watchdog goes.

private:
    bool look();

    std::chrono::milliseconds limit_;
    std::function<void()> lastWords_;
    std::string keptWork_;
    Sync::PollingThread thread_; // last: it stops before what it reads goes
};

} // namespace App
