// eventfd wrapper used for events, semaphores and the main loop's wake-ups.
#include "platform/gui/EventHandle.h"

#include <cerrno>
#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/gui/MainLoop.h"

namespace Platform::Gui {

// Wraps one eventfd counter: signal() adds to it, reset() and tryTake() read it, and wait() leaves
// the blocking to MainLoop. create() must succeed before these are used, and the destructor closes
// the descriptor.
EventHandle::~EventHandle()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int EventHandle::create(Mode mode, unsigned initialCount)
{
    // EFD_SEMAPHORE makes a read take 1 instead of the whole count, so 3 allows three takes.
    // EFD_NONBLOCK makes a read at 0 fail with EAGAIN, which ends the loops in reset() and
    // tryTake().
    int flags = EFD_CLOEXEC | EFD_NONBLOCK | (mode == Mode::semaphore ? EFD_SEMAPHORE : 0);
    fd_ = ::eventfd(initialCount, flags);
    return fd_ < 0 ? errno : 0;
}

int EventHandle::signal(uint64_t count)
{
    while (::write(fd_, &count, sizeof(count)) != sizeof(count)) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

void EventHandle::reset()
{
    uint64_t value;
    while (::read(fd_, &value, sizeof(value)) < 0 && errno == EINTR) { }
}

bool EventHandle::tryTake()
{
    uint64_t value;
    for (;;) {
        if (::read(fd_, &value, sizeof(value)) == sizeof(value))
            return true;
        if (errno != EINTR)
            return false;
    }
}

int EventHandle::wait() const { return MainLoop::waitReadable(fd_); }

} // namespace Platform::Gui
