// Sync::Event on an eventfd.
#include "foundation/SyncEvent.h"

#include "foundation/Exception.h"

namespace Sync {

Event::Event()
{
    if (int code = handle_.create(Platform::Gui::EventHandle::Mode::signal, 0))
        throw System::Exception::fromErrno("eventfd", "Sync::Event::Event", code);
}

void Event::set()
{
    // The flag is stored before the descriptor is signalled: a waiter woken by the descriptor then
    // loads the flag and sees everything the setting thread wrote before calling set().
    signalled_.store(true, std::memory_order_release);
    handle_.signal();
}

void Event::reset()
{
    signalled_.store(false, std::memory_order_release);
    handle_.reset();
}

void Event::wait() const
{
    if (int code = handle_.wait())
        throw System::Exception::fromErrno("poll", "Sync::Event::wait", code);
    (void)signalled_.load(std::memory_order_acquire);
}

} // namespace Sync
