// App::TerminateRequestWatch: a desktop that closes the session sends SIGTERM, which the
// main thread answers by closing the main window. A main thread blocked for good (inside a
// plug-in's code, or waiting on the edit lock that a render worker stuck in one holds)
// never takes the request up, and only SIGKILL would end the program, losing the edits
// since the last recover copy. From start-up until the main loop ends, the watch looks at
// the request that waits; when it has waited past the grace time, the work is saved in a copy of the
// process as for a fault (the next start offers it back) and the program ends by the
// signal it was sent.
#pragma once

#include <chrono>

#include "foundation/PollingThread.h"

namespace App {

class TerminateRequestWatch {
public:
    // A main thread that runs takes the request up within moments; one that is only busy
    // for a while (a large project loading) gets this long.
    static constexpr std::chrono::milliseconds defaultGrace { 5000 };

    explicit TerminateRequestWatch(std::chrono::milliseconds grace);
    // Made when start-up begins and ended with the main loop: the shut-down that follows
    // has its own watch (App::ExitWatchdog).

private:
    bool look() const;

    std::chrono::milliseconds grace_;
    Sync::PollingThread thread_; // last: it stops before the grace goes
};

} // namespace App
