// Sync::Semaphore on an eventfd in semaphore mode.
#include "foundation/SyncSemaphore.h"

#include "foundation/Exception.h"

namespace Sync {

void Semaphore::setMax(int count)
{
    if (handle_.valid() || count <= 0)
        return;
    if (int code = handle_.create(Platform::Gui::EventHandle::Mode::semaphore, static_cast<unsigned>(count)))
        throw System::Exception::fromErrno("eventfd", "Sync::Semaphore::setMax", code);
    max_ = count;
}

void Semaphore::acquire()
{
    // Several waiters may wake for one unit: the ones that lose the race wait again.
    while (!handle_.tryTake()) {
        if (int code = handle_.wait())
            throw System::Exception::fromErrno("poll", "Sync::Semaphore::acquire", code);
    }
}

void Semaphore::release(int count)
{
    if (count > 0)
        handle_.signal(static_cast<uint64_t>(count));
}

} // namespace Sync
