// Plugin::ScriptPoint: getpoint, a movement script's view of its numeric item: the stored
// point values, where the frame lies between them, the item's flags, parameters and link
// group, and the times of the points and of the item's time control.
#pragma once

#include "script/LuaApi.h"

namespace Plugin {

class LuaModule;

class ScriptPoint {
public:
    // getpoint(index [, offset [, count]]) or getpoint(target [, ...]).
    static int getPoint(LuaModule& lua, lua_State* L);
};

} // namespace Plugin
