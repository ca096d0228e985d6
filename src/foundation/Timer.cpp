// System::Timer on the main loop's thread timers.
#include "foundation/Timer.h"

#include <memory>
#include <unordered_map>

#include "foundation/Exception.h"
#include "platform/gui/MainLoop.h"

namespace System {
namespace {
using Callback = std::shared_ptr<std::function<void()>>;

std::unordered_map<uintptr_t, Callback>& callbacks()
{
    static std::unordered_map<uintptr_t, Callback> map;
    return map;
}

void timerProcedure(uintptr_t id)
{
    auto found = callbacks().find(id);
    if (found == callbacks().end())
        return;
    // Held here, so a callback that clears its own timer is not destroyed while it runs.
    Callback callback = found->second;
    (*callback)();
}
} // namespace

void Timer::set(uintptr_t& id, unsigned elapse, std::function<void()> callback)
{
    uintptr_t result = Platform::Gui::MainLoop::setThreadTimer(id, elapse, timerProcedure);
    if (result == 0)
        throw Exception::fromCode("startTimer", "System::Timer::set", 0, "the timer could not be started");
    id = result;
    callbacks()[id] = std::make_shared<std::function<void()>>(std::move(callback));
}

void Timer::clear(uintptr_t& id)
{
    if (id == 0)
        return;
    if (!Platform::Gui::MainLoop::killThreadTimer(id))
        throw Exception::fromCode("killTimer", "System::Timer::clear", 0, "no such timer");
    callbacks().erase(id);
    id = 0;
}

} // namespace System
