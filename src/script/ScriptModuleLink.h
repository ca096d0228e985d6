// Plugin::ScriptModuleLink: where the script function "module" finds native modules. The
// module host sits above the script host and installs itself here at start-up.
#pragma once

#include <memory>

#include "script/LuaApi.h"

namespace Plugin {

class LuaModule;

class ScriptModuleLink {
public:
    virtual ~ScriptModuleLink() = default;
    // Pushes the table of the named module's functions and returns 1; throws when there is none.
    virtual int pushModule(LuaModule& lua, lua_State* L, const char* name) = 0;

    static void install(std::shared_ptr<ScriptModuleLink> link);
    static ScriptModuleLink* installed();
};

} // namespace Plugin
