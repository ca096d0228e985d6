// Render::PlayerClock.
#include "render/PlayerClock.h"

#include <chrono>

namespace Render {

namespace {

// Gives the steady clock's time since its epoch as seconds in a double, keeping no state that
// calling threads could share.
class SteadyClock : public PlayerClock {
public:
    double now() override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

} // namespace

std::unique_ptr<PlayerClock> PlayerClock::steady() { return std::make_unique<SteadyClock>(); }

} // namespace Render
