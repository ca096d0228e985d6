// Plugin::ScriptLoad: load, which replaces an effect script's object image with a movie
// frame, an image file, a text, a figure, a plain rectangle, a piece of the frame or of
// the temporary buffer, another layer's object or the object drawn before; and setfont,
// the font with which load draws text.
#pragma once

#include "script/LuaApi.h"

namespace Plugin {

class LuaModule;

class ScriptLoad {
public:
    static int load(LuaModule& lua, lua_State* L);
    static int setfont(LuaModule& lua, lua_State* L);
    // Every effect run starts from the default font: scripts of other objects never see
    // each other's choice.
    static void resetFont();
};

} // namespace Plugin
