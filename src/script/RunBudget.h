// Plugin::RunBudget: the time a script run may take. A count hook in every Lua state
// checks it, so a script that loops or recurses for ever ends with an error instead of
// holding the script lock (and the render thread) for good.
#pragma once

#include <chrono>

#include "script/LuaApi.h"

namespace Plugin {

class LuaModule;

class RunBudget {
public:
    using Clock = std::chrono::steady_clock;

    // The time one run may take; runs nested in it get their own.
    static void setLimit(std::chrono::milliseconds limit);
    static std::chrono::milliseconds limit();

    // Installs the check in a state (again before each run: an interrupted run tightens it).
    static void install(LuaModule& module, lua_State* L);

    // One run: starts its clock, and restores the enclosing run's when it ends.
    class Scope {
    public:
        explicit Scope(LuaModule& module);
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

        Clock::time_point start() const { return start_; }

    private:
        LuaModule* previousModule_;
        Clock::time_point previousDeadline_;
        Clock::time_point start_;
    };
};

} // namespace Plugin
