// Plugin::ScriptOptions: setoption and getoption, with which an effect script changes how
// its object's output stage draws (blend mode, sampler, culling, billboard, fixed size,
// whether the script drew the object) and asks about the object it runs for.
#pragma once

#include "script/LuaApi.h"

namespace Plugin {

class LuaModule;

class ScriptOptions {
public:
    static int setoption(LuaModule& lua, lua_State* L);
    static int getoption(LuaModule& lua, lua_State* L);
};

} // namespace Plugin
