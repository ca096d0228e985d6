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
    explicit Timer(std::function<void()> callback); // throws "timerfd_create" in "Sync::Timer::Timer"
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
    bool active_ = false;
};

} // namespace Sync
