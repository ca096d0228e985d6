// Plugin::ScriptGuard: how every C function of the script tables runs. A C++ exception
// never reaches the engine's frames; it becomes a Lua error with its text once every C++
// object of the function is gone (the plain engine unwinds with longjmp, which runs no
// destructors). Single-pixel writes of the run are queued (ScriptPixels); a function that
// reads or writes images first applies them, so that it sees the pixels the script wrote.
#pragma once

#include <cstdio>
#include <exception>
#include <type_traits>

#include "foundation/Exception.h"
#include "script/LuaModule.h"
#include "script/MemoryBudget.h"
#include "script/ScriptFunctions.h"
#include "script/ScriptPluginInstance.h"

namespace Plugin {

namespace ScriptGuard {

using Function = int (*)(LuaModule&, lua_State*);

// The running instance; a script error outside a run.
inline ScriptPluginInstance& instance()
{
    ScriptPluginInstance* running = ScriptPluginInstance::current();
    if (!running)
        throw ScriptFunctions::ScriptError("no script is running");
    return *running;
}

// imageAccess: the function reads or writes images other than through the pixel queue.
template <Function F, bool imageAccess = false> int guarded(lua_State* L)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua)
        return 0;
    char text[System::Exception::maxText + 1];
    try {
        if (imageAccess)
            if (ScriptPluginInstance* running = ScriptPluginInstance::current())
                running->applyPixelWrites();
        return F(*lua, L);
    } catch (const std::exception& e) {
        std::snprintf(text, sizeof text, "%s", e.what());
    }
    return lua->luaL_error(L, "%s", text);
}

// Pushes results that the engine may refuse (a string or table that does not fit in the
// script's memory) while objects with destructors live. Made first, before any such object:
// it pushes the function that later runs the pushes in a protected call, so that an error
// there comes back as a C++ exception and the objects meet their destructors. It has no
// destructor itself. Only the arguments of push may lie above it when push runs, and the
// pushes themselves make no object with a destructor and throw nothing.
class ProtectedPush {
public:
    ProtectedPush(LuaModule& lua, lua_State* L)
        : lua_(lua)
        , L_(L)
    {
        lua.lua_pushcclosure(L, &ProtectedPush::run, 0);
    }

    // fill finds the values pushed above the protected function since it was made (arguments)
    // at 1, 2, ... and pushes results values, which are left where the function was.
    template <class Fill> void push(int arguments, int results, Fill&& fill)
    {
        using Type = std::remove_reference_t<Fill>;
        Call call { &lua_, [](void* f, LuaModule& lua, lua_State* L) { (*static_cast<Type*>(f))(lua, L); }, &fill,
            results };
        lua_.lua_pushlightuserdata(L_, &call);
        if (lua_.lua_pcall(L_, arguments + 1, results, 0) == 0)
            return;
        // The engine's message (no memory, or the run's time that ran out meanwhile) goes on.
        EngineError error;
        const char* text = lua_.lua_type(L_, -1) == Lua::typeString ? lua_.lua_tolstring(L_, -1, nullptr) : nullptr;
        std::snprintf(error.text, sizeof error.text, "%s", text ? text : MemoryBudget::refusedText);
        lua_.lua_settop(L_, -2);
        throw error;
    }

private:
    struct EngineError : std::exception {
        const char* what() const noexcept override { return text; }
        char text[System::Exception::maxText + 1] = {};
    };

    struct Call {
        LuaModule* lua;
        void (*fill)(void*, LuaModule&, lua_State*);
        void* context;
        int results;
    };

    // The pushes of push; only engine calls, which leave by the engine's unwinding.
    static int run(lua_State* L)
    {
        LuaModule* lua = ScriptPluginInstance::currentModule();
        if (!lua)
            return 0;
        const auto* call = static_cast<const Call*>(lua->lua_touserdata(L, -1));
        lua->lua_settop(L, -2);
        call->fill(call->context, *call->lua, L);
        return call->results;
    }

    LuaModule& lua_;
    lua_State* L_;
};

} // namespace ScriptGuard

} // namespace Plugin
