// Plugin::LuaJitScript: the LuaJIT engine, the default one.
#pragma once

#include "script/LuaBase.h"

namespace Plugin {

class LuaJitScript : public LuaBase {
public:
    LuaJitScript()
        : LuaBase(L"LuaJIT2.1", "luaJIT", L"libluajit-5.1.so.2")
    {
    }
};

} // namespace Plugin
