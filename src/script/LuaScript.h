// Plugin::LuaScript: the plain Lua 5.1 engine.
#pragma once

#include "script/LuaBase.h"

namespace Plugin {

class LuaScript : public LuaBase {
public:
    LuaScript()
        : LuaBase(L"Lua5.1.4", "lua", L"liblua5.1.so.0")
    {
    }
};

} // namespace Plugin
