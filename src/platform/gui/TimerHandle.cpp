// timerfd wrapper behind the waitable timers of the main loop.
#include "platform/gui/TimerHandle.h"

#include <cerrno>
#include <sys/timerfd.h>
#include <unistd.h>

namespace Platform::Gui {

TimerHandle::~TimerHandle()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int TimerHandle::create()
{
    fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    return fd_ < 0 ? errno : 0;
}

int TimerHandle::setInterval(unsigned milliseconds)
{
    itimerspec setting {};
    setting.it_interval.tv_sec = milliseconds / 1000;
    setting.it_interval.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000;
    setting.it_value = setting.it_interval;
    // A zero it_value would disarm the timer: a period of 0 fires as soon as possible instead.
    if (milliseconds == 0)
        setting.it_value.tv_nsec = 1;
    return ::timerfd_settime(fd_, 0, &setting, nullptr) < 0 ? errno : 0;
}

int TimerHandle::cancel()
{
    itimerspec setting {};
    int result = ::timerfd_settime(fd_, 0, &setting, nullptr) < 0 ? errno : 0;
    takeExpiries();
    return result;
}

uint64_t TimerHandle::takeExpiries()
{
    uint64_t count = 0;
    while (::read(fd_, &count, sizeof(count)) < 0) {
        if (errno != EINTR)
            return 0;
    }
    return count;
}

} // namespace Platform::Gui
