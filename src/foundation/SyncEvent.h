// Sync::Event: a manual-reset event that threads and the main loop wait on.
#pragma once

#include <atomic>

#include "platform/gui/EventHandle.h"

namespace Sync {

// Created not set. Classes that hand out a result inherit it to signal that the
// result is ready. Waiting on the main thread keeps serving commands that other
// threads send to it.
class Event {
public:
    Event(); // throws "eventfd" in "Sync::Event::Event"
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    // Blocks until the event is set; throws "poll" in "Sync::Event::wait".
    void wait() const;
    // The descriptor to register with the main loop; readable while set.
    int handle() const { return handle_.fd(); }

private:
    Platform::Gui::EventHandle handle_;
    // Carries the memory ordering from set() to the waiter, which the descriptor
    // alone does not give to the compiler or to thread checkers.
    std::atomic<bool> signalled_ { false };
};

} // namespace Sync
