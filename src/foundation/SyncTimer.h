// Sync::Timer: a waitable timer whose callback the main loop runs on the main thread.
#pragma once

#include <functional>

#include "platform/gui/TimerHandle.h"

namespace Sync {

// Main thread only. setInterval starts the timer and hands its handle to the main
// loop; clear stops it and takes the handle back. Ticks that fell due while the
// main thread was busy run the callback once.
class Timer {
public:
    // Who watches the handle while the timer runs: the main loop itself when empty; a
    // caller above this layer may hand the registry it keeps its handles in instead.
    struct Watcher {
        std::function<bool(int fd, std::function<void()> onSignal)> add; // false: not watched
        std::function<void(int fd)> remove;
    };

    // Throws "timerfd_create" in "Sync::Timer::Timer".
    explicit Timer(std::function<void()> callback, Watcher watcher = {});
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // First tick after milliseconds, then every milliseconds; throws "timerfd_settime"
    // (or "addWaitHandle" off the main thread) in "Sync::Timer::setInterval".
    void setInterval(unsigned milliseconds);
    // Throws "timerfd_settime" in "Sync::Timer::clear".
    void clear();
    bool isActive() const { return active_; }

private:
    Platform::Gui::TimerHandle handle_;
    std::function<void()> callback_;
    Watcher watcher_;
    bool active_ = false;
};

} // namespace Sync
