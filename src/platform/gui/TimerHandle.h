// A periodic kernel timer (timerfd) whose expiries the main loop waits on.
#pragma once

#include <cstdint>

namespace Platform::Gui {

class TimerHandle {
public:
    TimerHandle() = default;
    ~TimerHandle();
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;

    // Creates the descriptor on the monotonic clock; returns 0 or the errno of timerfd_create.
    int create();
    int fd() const { return fd_; }

    // First expiry after milliseconds, then every milliseconds; returns 0 or the errno of timerfd_settime.
    int setInterval(unsigned milliseconds);
    // Disarms the timer; returns 0 or the errno of timerfd_settime.
    int cancel();
    // Number of expiries since the last call (0 when none); makes the descriptor unreadable again.
    uint64_t takeExpiries();

private:
    int fd_ = -1;
};

} // namespace Platform::Gui
