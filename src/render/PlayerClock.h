// Render::PlayerClock: the time source of playback, in seconds; a steady clock in the
// program, a clock the test moves by hand in tests.
#pragma once

#include <memory>

namespace Render {

class PlayerClock {
public:
    virtual ~PlayerClock() = default;
    // Seconds from an arbitrary start, never going back. Called from any thread.
    virtual double now() = 0;

    // The monotonic clock of the system.
    static std::unique_ptr<PlayerClock> steady();
};

} // namespace Render
