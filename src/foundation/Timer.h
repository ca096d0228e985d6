// System::Timer: periodic callbacks on the main thread, keyed by a timer id that
// the owner keeps (0 = not set).
#pragma once

#include <cstdint>
#include <functional>

namespace System {

// Main thread only.
class Timer {
public:
    // id 0 starts a new timer and writes its id; a set id restarts with the new
    // period. The callback replaces any callback of the id. Throws "startTimer" in
    // "System::Timer::set" when the timer cannot start (the callbacks are then unchanged).
    static void set(uintptr_t& id, unsigned elapse, std::function<void()> callback);
    // Stops the timer and drops its callback; id becomes 0. A callback may clear its
    // own timer: it runs to its end. Throws "killTimer" in "System::Timer::clear"
    // for an id that is not set.
    static void clear(uintptr_t& id);
};

} // namespace System
