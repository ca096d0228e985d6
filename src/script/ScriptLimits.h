// Plugin::ScriptLimits: the library functions of a script state that could otherwise
// escape the run budget, replaced or taken out:
// - string.rep and table.concat refuse a result the state's memory budget cannot hold
//   before they build any of it (and string.rep copies in blocks, not byte by byte);
// - the pattern functions look at the clock as they backtrack (ScriptPatterns);
// - xpcall does not call the script's handler once the run's time is up: the hook that
//   interrupts the run is off inside the handler, so a handler that loops would never end;
// - coroutines nest at most 200 deep, as on the plain engine (the JIT engine nests them on
//   the thread's stack with no bound and fails there);
// - newproxy is taken out: it is the only way a script gives itself a finaliser, and the
//   engines run finalisers with every hook off.
#pragma once

#include "script/LuaApi.h"

namespace Plugin {

class LuaModule;

class ScriptLimits {
public:
    // For a state whose libraries are open.
    static void install(LuaModule& lua, lua_State* L);
};

} // namespace Plugin
