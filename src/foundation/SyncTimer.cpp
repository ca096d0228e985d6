// Sync::Timer on a timerfd watched by the main loop.
#include "foundation/SyncTimer.h"

#include "foundation/Exception.h"
#include "platform/gui/MainLoop.h"

namespace Sync {

Timer::Timer(std::function<void()> callback)
    : callback_(std::move(callback))
{
    if (int code = handle_.create())
        throw System::Exception::fromErrno("timerfd_create", "Sync::Timer::Timer", code);
}

Timer::~Timer()
{
    if (active_) {
        Platform::Gui::MainLoop::removeWaitHandle(handle_.fd());
        handle_.cancel();
    }
}

void Timer::setInterval(unsigned milliseconds)
{
    if (int code = handle_.setInterval(milliseconds))
        throw System::Exception::fromErrno("timerfd_settime", "Sync::Timer::setInterval", code);
    if (!active_) {
        bool watched = Platform::Gui::MainLoop::addWaitHandle(handle_.fd(), [this] {
            if (handle_.takeExpiries() > 0 && callback_)
                callback_();
        });
        if (!watched) {
            handle_.cancel();
            throw System::Exception::fromCode(
                "addWaitHandle", "Sync::Timer::setInterval", 0, "no main loop on this thread");
        }
        active_ = true;
    }
}

void Timer::clear()
{
    if (active_) {
        Platform::Gui::MainLoop::removeWaitHandle(handle_.fd());
        active_ = false;
    }
    if (int code = handle_.cancel())
        throw System::Exception::fromErrno("timerfd_settime", "Sync::Timer::clear", code);
}

} // namespace Sync
