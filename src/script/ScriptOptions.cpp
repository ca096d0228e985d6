// The options of effect scripts: those of the run, of the object's render section, and
// the facts a script may ask about its object.
#include "script/ScriptOptions.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "effect/context/VideoContext.h"
#include "effect/script/ScriptResource.h"
#include "foundation/Log.h"
#include "foundation/Singleton.h"
#include "media/SamplerStateList.h"
#include "render/RenderSection.h"
#include "script/LuaModule.h"
#include "script/ScriptFunctions.h"
#include "script/ScriptGuard.h"

namespace Plugin {

namespace {

// The blend names scripts may use instead of the output stage's mode numbers.
const std::unordered_map<std::string, int>& blendNames()
{
    static const std::unordered_map<std::string, int> names
        = { { "none", 0 }, { "add", 1 }, { "sub", 2 }, { "mul", 3 }, { "screen", 4 }, { "overlay", 5 }, { "light", 6 },
              { "dark", 7 }, { "brightness", 8 }, { "chroma", 9 }, { "shadow", 10 }, { "light_dark", 11 },
              { "diff", 12 }, { "alpha_add", 20 }, { "alpha_add2", 21 }, { "alpha_max", 22 }, { "alpha_sub", 23 } };
    return names;
}

std::shared_ptr<Platform::Gpu::Sampler> samplerNamed(const std::string& name)
{
    const std::pair<const char*, int> samplers[]
        = { { "clip", 0 }, { "clamp", 1 }, { "loop", 2 }, { "mirror", 3 }, { "dot", 5 } };
    for (const auto& [sampler, entry] : samplers)
        if (name == sampler)
            return System::Singleton<Shader::SamplerStateList>::getInstance().get(entry);
    throw ScriptFunctions::ScriptError("invalid shader sampler type");
}

} // namespace

// setoption(name, ...)
int ScriptOptions::setoption(LuaModule& lua, lua_State* L)
{
    const std::string name = lua.luaL_checklstring(L, 1, nullptr);
    const int count = lua.lua_gettop(L);
    ScriptPluginInstance& run = ScriptGuard::instance();
    if (name == "focus_mode") {
        const std::string value = lua.luaL_checklstring(L, 2, nullptr);
        if (value == "fixed_size")
            if (auto* section = dynamic_cast<Render::RenderSection*>(&run.getRenderVideoTarget()))
                section->sizeless = 1;
    } else if (name == "sampler") {
        const std::string value = count >= 2 ? lua.luaL_checklstring(L, 2, nullptr) : "";
        auto sampler = value.empty() ? nullptr : samplerNamed(value);
        run.getRenderVideoTarget().drawRecord.sampler = std::move(sampler);
    } else if (name == "blend") {
        int mode;
        if (lua.lua_isnumber(L, 2)) {
            mode = static_cast<int>(std::clamp<Lua::Integer>(lua.luaL_checkinteger(L, 2), 0, 23));
        } else {
            const auto found = blendNames().find(lua.luaL_checklstring(L, 2, nullptr));
            if (found == blendNames().end())
                throw ScriptFunctions::ScriptError("invalid blend type");
            mode = found->second;
        }
        run.getRenderVideoTarget().drawRecord.blend = mode;
    } else if (name == "culling") {
        const bool cull = lua.luaL_checkinteger(L, 2) != 0;
        run.getRenderVideoTarget().drawRecord.cull = cull;
    } else if (name == "billboard") {
        const auto mode = static_cast<int32_t>(lua.luaL_checkinteger(L, 2));
        run.getRenderVideoTarget().drawRecord.billboard = mode;
    } else if (name == "draw_state") {
        run.drawn = lua.lua_toboolean(L, 2) != 0;
    } else if (name == "antialias" || name == "shadow") {
        // Accepted for older scripts; nothing to change.
    } else {
        System::Log::script(run.script().name.c_str(), "invalid set option name=%s", name.c_str());
    }
    return 0;
}

// getoption(name, ...) → one value.
int ScriptOptions::getoption(LuaModule& lua, lua_State* L)
{
    const std::string name = lua.luaL_checklstring(L, 1, nullptr);
    ScriptPluginInstance& run = ScriptGuard::instance();
    if (name == "section_num") {
        const Effect::ObjectFrames* object = run.renderContext().object;
        lua.lua_pushinteger(L, object ? object->sectionCount() : 1);
    } else if (name == "multi_object") {
        lua.lua_pushboolean(L, run.getRenderVideoTarget().drawCount != 1);
    } else if (name == "camera_mode") {
        lua.lua_pushboolean(L, run.getRenderVideoTarget().drawRecord.camera != nullptr);
    } else if (name == "gui") {
        lua.lua_pushboolean(L, run.getRenderVideoTarget().anchorList != nullptr);
    } else {
        throw ScriptFunctions::ScriptError("invalid get option name");
    }
    return 1;
}

} // namespace Plugin
