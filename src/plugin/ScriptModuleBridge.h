// Plugin::ScriptModuleBridge: hands script modules to scripts: obj.module(name) gives a
// table of closures, and each call runs the native function with MODULE_CALL_PARAM,
// through which it reads its arguments and pushes its results.
#pragma once

#include "plugin/ScriptModuleService.h"
#include "script/ScriptModuleLink.h"

namespace Plugin {

class ScriptModuleBridge : public ScriptModuleLink {
public:
    explicit ScriptModuleBridge(const ScriptModuleService& modules)
        : modules_(modules)
    {
    }
    int pushModule(LuaModule& lua, lua_State* L, const char* name) override;

private:
    const ScriptModuleService& modules_;
};

} // namespace Plugin
