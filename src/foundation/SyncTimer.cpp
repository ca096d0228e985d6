// Sync::Timer on a timerfd watched by the main loop.
#include "foundation/SyncTimer.h"

#include "foundation/Exception.h"
#include "platform/gui/MainLoop.h"

namespace Sync {

Timer::Timer(std::function<void()> callback, Watcher watcher)
    : callback_(std::move(callback))
    , watcher_(std::move(watcher))
{
    // A watcher lacking either function is replaced as a whole, so add and remove always belong
    // together.
    if (!watcher_.add || !watcher_.remove)
        watcher_ = { &Platform::Gui::MainLoop::addWaitHandle, &Platform::Gui::MainLoop::removeWaitHandle };
    if (int code = handle_.create())
        throw System::Exception::fromErrno("timerfd_create", "Sync::Timer::Timer", code);
}

Timer::~Timer()
{
    // The watch callback captures this, so it has to be removed before the object goes.
    if (active_) {
        watcher_.remove(handle_.fd());
        handle_.cancel();
    }
}

void Timer::setInterval(unsigned milliseconds)
{
    if (int code = handle_.setInterval(milliseconds))
        throw System::Exception::fromErrno("timerfd_settime", "Sync::Timer::setInterval", code);
    // A timer already watched is only given its new interval; adding it again would register the
    // handle twice.
    if (!active_) {
        bool watched = watcher_.add(handle_.fd(), [this] {
            // However many expiries have piled up, one wake-up runs the callback once.
            if (handle_.takeExpiries() > 0 && callback_)
                callback_();
        });
        if (!watched) {
            // Disarms the timer again, so a failed call leaves it neither running nor active.
            handle_.cancel();
            throw System::Exception::fromCode(
                "addWaitHandle", "Sync::Timer::setInterval", 0, "the timer's handle is not watched");
        }
        active_ = true;
    }
}

void Timer::clear()
{
    if (active_) {
        watcher_.remove(handle_.fd());
        // Cleared before cancel, so a throw below does not make the destructor remove the watch a
        // second time.
        active_ = false;
    }
    if (int code = handle_.cancel())
        throw System::Exception::fromErrno("timerfd_settime", "Sync::Timer::clear", code);
}

} // namespace Sync
