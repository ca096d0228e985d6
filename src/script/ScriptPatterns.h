// Plugin::ScriptPatterns: string.find, match, gmatch and gsub for script states. The
// engines' own matchers backtrack in C without ever reaching the run budget's hook, so a
// pattern such as ("a*"):rep(40) .. "b" against forty a's runs for hours. These work the
// same way (Lua 5.1's patterns, errors and results) but look at the run budget's clock
// as they go, and bound how deep a pattern may nest ("pattern too complex").
#pragma once

#include "script/LuaApi.h"

namespace Plugin {

class LuaModule;

class ScriptPatterns {
public:
    // Replaces the four functions (and gfind, where the engine has it) in the string table.
    static void install(LuaModule& lua, lua_State* L);
};

} // namespace Plugin
