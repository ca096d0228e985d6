// Plugin::RunBudget: the time a script run may take. A hook in every Lua state checks it,
// so a script that loops or recurses for ever ends with an error instead of holding the
// script lock (and the render thread) for good. The hook also bounds how deep a run may
// nest C calls (coroutines resumed inside coroutines, callbacks of library functions), so
// that it ends with an error before the thread's stack runs out; and a run holds its
// state to the memory budget (MemoryBudget).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/LuaApi.h"
#include "script/MemoryBudget.h"

namespace Plugin {

class LuaModule;

class RunBudget {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr const char* stackText = "C stack overflow";

    // The time one run may take; runs nested in it get their own.
    static void setLimit(std::chrono::milliseconds limit);
    static std::chrono::milliseconds limit();

    // Installs the check in a state (again before each run: an interrupted run tightens it).
    static void install(LuaModule& module, lua_State* L);

    // For C code that works long without calling back into Lua: raises the interruption
    // error once the running script's time is up.
    static void check(lua_State* L);
    // Whether the running script's time is up: from then on no script code may run, not
    // even an error handler of its own.
    static bool expired();

    // Compiles a text chunk as luaL_loadbuffer does (name: the chunk's name as the engine
    // takes it), but in pieces, looking at the running script's clock between them: the
    // engines' compilers never call the hook, and a chunk of many megabytes compiles for
    // seconds. Raises no error. 0 leaves the function on the stack; any other status
    // leaves the message; loadCut says the time was up before the chunk was compiled
    // (its message is the interruption's).
    static constexpr int loadCut = 100;
    static int loadChunk(LuaModule& module, lua_State* L, const char* text, std::size_t size, const char* name);
    // The message of a run that was cut for its time.
    static std::string interruptedText();

    // One run in state L: starts its clock, and restores the enclosing run's when it ends.
    class Scope {
    public:
        Scope(LuaModule& module, lua_State* L);
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

        Clock::time_point start() const { return start_; }

    private:
        LuaModule* previousModule_;
        Clock::time_point previousDeadline_;
        bool previousExpired_;
        std::uintptr_t previousStackFloor_;
        Clock::time_point start_;
        MemoryBudget::Scope memory_;
    };
};

} // namespace Plugin
