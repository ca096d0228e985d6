// Plugin::ProgramWatch: whatever it is stuck in, the program must end with the user's work
// kept rather than hang for good, and no thread can be taken out of foreign code safely.
// One thread looks ten times a second at what could hold the program:
//  - a guarded plug-in call that has run plug-in code without a break for longer than the
//    hang limit, for as long as the watch lives. An input plug-in's open that loops on a
//    render worker keeps that worker's shared hold on the edit lock, and the next edit
//    waits for ever on the main thread; on the main thread it freezes the window. The call
//    is ended as a fault would be: its report names it, the work is saved in a copy of the
//    process first, and the program ends; also when its thread takes no signal. Time the
//    plug-in spends in host code it called back, and calls that wait on the user, do not
//    count (Plugin::FatalFaultHandler).
//  - a request to end that the main thread has not taken up within the grace time, from
//    watchRequests() to stopWatchingRequests(). A desktop that closes the session sends
//    SIGTERM, which the main thread answers by closing the main window; a main thread
//    blocked for good never takes it up, and only SIGKILL would end the program, losing
//    the edits since the last recover copy. The work is saved in a copy of the process as
//    for a fault (the next start offers it back) and the program ends by that signal.
//  - the end, from watchTheEnd(): a plug-in that never returns keeps its render worker from
//    stopping, and the join of that worker would never end: the window is gone, the
//    process stays. Once a guarded call has run longer than the end's limit, the last
//    words run (they may take no lock another thread holds) and the process ends at once.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

#include "foundation/PollingThread.h"

namespace Plugin {

class ProgramWatch {
public:
    // Long enough for any honest call (a decoder opening a large file on a slow disk).
    static constexpr std::chrono::milliseconds defaultHangLimit { 60000 };
    // A main thread that runs takes a request up within moments; one that is only busy for
    // a while (a large project loading) gets this long.
    static constexpr std::chrono::milliseconds defaultGrace { 5000 };
    static constexpr std::chrono::milliseconds defaultEndLimit { 10000 };

    explicit ProgramWatch(std::chrono::milliseconds hangLimit);

    // From now on a request to end that waits longer than grace ends the program.
    void watchRequests(std::chrono::milliseconds grace);
    // The main loop ended, and with it every request was taken up: the shut-down that
    // follows is watched as the end.
    void stopWatchingRequests();
    // The user has answered the save question: from now on a call that has run longer than
    // limit ends the process. keptWork: where the user's work is (a path), said in the
    // message; empty when the unsaved edits were given up.
    void watchTheEnd(std::chrono::milliseconds limit, std::function<void()> lastWords, std::string keptWork = {});

private:
    bool look();
    [[noreturn]] void endWithoutWaiting(
        long long running, const std::function<void()>& lastWords, const std::string& keptWork);

    const std::chrono::milliseconds hangLimit_;
    // What the main thread sets while the watch looks.
    std::mutex mutex_;
    std::chrono::milliseconds grace_ { 0 }; // 0: requests are not watched
    std::chrono::milliseconds endLimit_ { 0 }; // 0: the end has not begun
    std::function<void()> lastWords_;
    std::string keptWork_;
    Sync::PollingThread thread_; // last: it stops before what it reads goes
};

} // namespace Plugin
