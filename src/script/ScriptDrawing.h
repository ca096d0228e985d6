// Plugin::ScriptDrawing: draw and drawpoly, with which an effect script draws its object
// image (or coloured polygons) through the object's output stage into the frame.
#pragma once

#include "script/LuaApi.h"

namespace Plugin {

class LuaModule;

class ScriptDrawing {
public:
    static int draw(LuaModule& lua, lua_State* L);
    static int drawpoly(LuaModule& lua, lua_State* L);
};

} // namespace Plugin
