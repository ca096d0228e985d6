// The run-time check of script runs. All of this runs under the script lock, so the
// deadline of the running script needs no protection of its own.
#include "script/RunBudget.h"

#include <atomic>

#include "script/LuaModule.h"

namespace Plugin {

namespace {

// Instructions between two looks at the clock: rare enough to cost nothing measurable,
// frequent enough that an endless loop ends within a millisecond of its deadline.
constexpr int hookCount = 10000;

std::atomic<long long> limitMilliseconds { 5000 };
LuaModule* runningModule = nullptr;
RunBudget::Clock::time_point deadline = RunBudget::Clock::time_point::max();

void checkBudget(lua_State* L, lua_Debug*)
{
    // No object with a destructor may live here: the error leaves by the engine's unwinding.
    if (!runningModule || RunBudget::Clock::now() < deadline)
        return;
    // From now on every instruction fails, so a script that catches the error with pcall
    // cannot go on either.
    runningModule->lua_sethook(L, checkBudget, Lua::maskCount, 1);
    runningModule->luaL_error(
        L, "script interrupted: it ran longer than %d ms", static_cast<int>(limitMilliseconds.load()));
}

} // namespace

void RunBudget::setLimit(std::chrono::milliseconds limit) { limitMilliseconds = limit.count(); }

std::chrono::milliseconds RunBudget::limit() { return std::chrono::milliseconds(limitMilliseconds.load()); }

void RunBudget::install(LuaModule& module, lua_State* L)
{
    if (module.luaJIT_setmode)
        module.luaJIT_setmode(L, 0, 0); // the whole engine, off
    module.lua_sethook(L, checkBudget, Lua::maskCount, hookCount);
}

RunBudget::Scope::Scope(LuaModule& module)
    : previousModule_(runningModule)
    , previousDeadline_(deadline)
    , start_(Clock::now())
{
    runningModule = &module;
    deadline = start_ + limit();
}

RunBudget::Scope::~Scope()
{
    runningModule = previousModule_;
    deadline = previousDeadline_;
}

} // namespace Plugin
