// Plugin::ScriptAudio: getaudio, the samples or the spectrum of the scene's mixed audio or
// of an audio file at the running frame.
#pragma once

#include "script/LuaApi.h"

namespace Plugin {

class LuaModule;

class ScriptAudio {
public:
    // getaudio(table or nil, source, kind [, size]).
    static int getAudio(LuaModule& lua, lua_State* L);
};

} // namespace Plugin
