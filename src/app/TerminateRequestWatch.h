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
#include <condition_variable>
#include <mutex>
#include <thread>

namespace App {

class TerminateRequestWatch {
public:
    // A main thread that runs takes the request up within moments; one that is only busy
    // for a while (a large project loading) gets this long.
    static constexpr std::chrono::milliseconds defaultGrace { 5000 };

    explicit TerminateRequestWatch(std::chrono::milliseconds grace);
    // Made when start-up begins and ended with the main loop: the shut-down that follows
    // has its own watch (App::ExitWatchdog).
    ~TerminateRequestWatch();
    TerminateRequestWatch(const TerminateRequestWatch&) = delete;
    TerminateRequestWatch& operator=(const TerminateRequestWatch&) = delete;

private:
    void watch();

    std::chrono::milliseconds grace_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace App
