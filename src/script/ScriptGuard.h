// Plugin::ScriptGuard: how every C function of the script tables runs. A C++ exception
// never reaches the engine's frames; it becomes a Lua error with its text once every C++
// object of the function is gone (the plain engine unwinds with longjmp, which runs no
// destructors). Single-pixel writes of the run are queued (ScriptPixels); a function that
// reads or writes images first applies them, so that it sees the pixels the script wrote.
#pragma once

#include <cstdio>
#include <exception>

#include "foundation/Exception.h"
#include "script/LuaModule.h"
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

} // namespace ScriptGuard

} // namespace Plugin
