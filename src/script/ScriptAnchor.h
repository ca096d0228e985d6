// Plugin::ScriptAnchor: setanchor, the draggable handles and guide lines a script puts on
// the preview for points it keeps in a table variable or in its effect's first tracks.
#pragma once

#include "script/LuaApi.h"

namespace Plugin {

class LuaModule;

class ScriptAnchor {
public:
    // setanchor(name or table, count [, option]...): returns the point count.
    static int setAnchor(LuaModule& lua, lua_State* L);
};

} // namespace Plugin
