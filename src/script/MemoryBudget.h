// Plugin::MemoryBudget: the memory a Lua state may hold while a script runs in it. Each
// state's allocator is wrapped: it counts every block and, during a run in that state,
// refuses to grow past the limit, which the engine reports as "not enough memory". Outside
// runs nothing is refused, so the program's own calls on the state (which no pcall
// protects) never fail for memory.
#pragma once

#include <cstddef>

#include "script/LuaApi.h"

namespace Plugin {

class LuaModule;

class MemoryBudget {
public:
    static constexpr const char* refusedText = "not enough memory";

    // The bytes one state may hold (every state has a limit of its own).
    static void setLimit(std::size_t bytes);

    // Wraps the allocator of a new state, before any script runs in it.
    static void install(LuaModule& lua, lua_State* L);
    // Gives the state its engine's allocator back and closes it.
    static void close(LuaModule& lua, lua_State* L);
    // Raises "not enough memory" when bytes more would not fit in a run's state even after a
    // full collection, so that a function that would build a value that large fails at once.
    static void reserve(LuaModule& lua, lua_State* L, std::size_t bytes);

    // While it lives, the state's allocator refuses past the limit.
    class Scope {
    public:
        Scope(LuaModule& lua, lua_State* L);
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

    private:
        struct Account* account_;
        bool previous_ = false;
    };
};

} // namespace Plugin
