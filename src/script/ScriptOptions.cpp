// The options of effect scripts: those of the run, of the object's render section, and
// the facts a script may ask about its object.
#include "script/ScriptOptions.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <unordered_map>

#include "builtin/control/CameraControl.h"
#include "edit/Object.h"
#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementBase.h"
#include "effect/script/ScriptEffect.h"
#include "effect/script/ScriptResource.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "media/ResourceBuffer.h"
#include "render/RenderSection.h"
#include "render/ResourceCache.h"
#include "script/LuaModule.h"
#include "script/ScriptBuffers.h"
#include "script/ScriptFunctions.h"
#include "script/ScriptGuard.h"

namespace Plugin {

namespace {

// The blend names scripts may use instead of the output stage's mode numbers.
const std::unordered_map<std::string, int>& blendNames()
{
    // Built once, on the first call, and only read afterwards. Modes 13 to 19 have no name here,
    // so a script reaches them only by number.
    static const std::unordered_map<std::string, int> names
        = { { "none", 0 }, { "add", 1 }, { "sub", 2 }, { "mul", 3 }, { "screen", 4 }, { "overlay", 5 }, { "light", 6 },
              { "dark", 7 }, { "brightness", 8 }, { "chroma", 9 }, { "shadow", 10 }, { "light_dark", 11 },
              { "diff", 12 }, { "alpha_add", 20 }, { "alpha_add2", 21 }, { "alpha_max", 22 }, { "alpha_sub", 23 } };
    return names;
}

// The camera record fields of a script's camera table, in the order they are read and
// written; the up vector is carried negated.
struct CameraField {
    const char* key;
    float Effect::Float4::*component;
    int vector; // 0 eye, 1 target, 2 up, -1 none
};
const CameraField cameraFields[] = { { "x", &Effect::Float4::x, 0 }, { "y", &Effect::Float4::y, 0 },
    { "z", &Effect::Float4::z, 0 }, { "d", nullptr, -1 }, { "tx", &Effect::Float4::x, 1 },
    { "ty", &Effect::Float4::y, 1 }, { "tz", &Effect::Float4::z, 1 }, { "rz", nullptr, -1 },
    { "ux", &Effect::Float4::x, 2 }, { "uy", &Effect::Float4::y, 2 }, { "uz", &Effect::Float4::z, 2 } };

// Finds the float a table row stands for inside the given record. Rows without a vector are told
// apart by their key alone: "d" gives focal, anything else roll, so a further row of that kind
// needs its own case here. The pointer is valid only as long as camera.
float* cameraValue(Effect::CameraControl::CameraParam& camera, const CameraField& field)
{
    if (field.vector < 0)
        return field.key[0] == 'd' ? &camera.focal : &camera.roll;
    // The order must match the numbering of CameraField::vector.
    Effect::Float4* vectors[] = { &camera.eye, &camera.target, &camera.up };
    return &(vectors[field.vector]->*field.component);
}

// The camera the object is drawn through in this frame; a script error when it is drawn
// under none.
Effect::CameraView& cameraOf(Effect::VideoContext& video)
{
    if (!video.drawRecord.camera || !video.drawRecord.cameraView)
        throw ScriptFunctions::ScriptError("no camera control");
    return *video.drawRecord.cameraView;
}

// Reads the table at argument 2 over the camera's present values and applies the result to the
// view. A key the table lacks reads as nil, which lua_tonumber turns into 0, so a field the script
// leaves out is set to 0 and does not keep its old value.
void setCamera(LuaModule& lua, lua_State* L, Effect::VideoContext& video)
{
    Effect::CameraView& view = cameraOf(video);
    Effect::CameraControl::CameraParam camera = Effect::CameraControl::getCameraParam(view);
    for (const CameraField& field : cameraFields) {
        lua.lua_getfield(L, 2, field.key);
        const auto value = static_cast<float>(lua.lua_tonumber(L, -1));
        lua.lua_settop(L, -2);
        *cameraValue(camera, field) = field.vector == 2 ? -value : value;
    }
    // The target's size counts only when both sides are set; otherwise the scene's is used with at
    // least 1 a side, so setCameraParam never gets a zero size.
    const bool sized = video.target && video.target->width && video.target->height;
    const auto width = static_cast<float>(sized ? video.target->width : std::max(1, video.sceneWidth));
    const auto height = static_cast<float>(sized ? video.target->height : std::max(1, video.sceneHeight));
    Effect::CameraControl::setCameraParam(view, camera, width, height);
}

// Leaves one new table on the stack, with the up vector negated as in setCamera: an up.y of 1 goes
// out as uy = -1 and comes back in as 1, so a script that hands the table straight back keeps the
// direction.
void pushCamera(LuaModule& lua, lua_State* L, Effect::VideoContext& video)
{
    Effect::CameraControl::CameraParam camera = Effect::CameraControl::getCameraParam(cameraOf(video));
    lua.lua_createtable(L, 0, 0);
    for (const CameraField& field : cameraFields) {
        const float value = *cameraValue(camera, field);
        lua.lua_pushnumber(L, field.vector == 2 ? -value : value);
        lua.lua_setfield(L, -2, field.key);
    }
}

// setoption("drawtarget", name [, width, height])
void setDrawTarget(LuaModule& lua, lua_State* L, ScriptPluginInstance& run)
{
    const std::string_view value = lua.luaL_checklstring(L, 2, nullptr);
    if (value == "tempbuffer" || value == "tmp") {
        Render::ResourceCache& store = ScriptBuffers::store(run);
        if (lua.lua_gettop(L) < 3) {
            run.drawTarget = store.find(L"tempbuffer");
            return;
        }
        // A width without a height fails here on argument 4. Both checks come before drawTarget is
        // assigned, so a wrong size leaves the former target in place.
        const Lua::Integer height = lua.luaL_checkinteger(L, 4);
        const Lua::Integer width = lua.luaL_checkinteger(L, 3);
        run.drawTarget = ScriptBuffers::getOrCreate(store, "tempbuffer", width, height);
        // Only the form with a size clears; the short form above goes back to the buffer with what
        // it holds.
        run.drawTarget->clear(0, 0, 0, 0);
    } else if (value == "framebuffer" || value == "frm") {
        run.drawTarget.reset();
    } else {
        throw ScriptFunctions::ScriptError("invalid drawtarget type");
    }
}

// The display name of the script filter n effects away from the running one in the
// object's list (skip: disabled effects are stepped over without counting), or "".
std::string scriptName(ScriptPluginInstance& run, Lua::Integer n, bool skip)
{
    const Effect::EffectBase* running = run.getEffect();
    const auto* section = dynamic_cast<const Render::RenderSection*>(&run.getRenderVideoTarget());
    const Edit::Object* object = section ? section->currentObject.get() : nullptr;
    if (!object)
        return "";
    const auto& effects = object->effects;
    auto at = std::find_if(effects.begin(), effects.end(), [&](const auto& e) { return e.get() == running; });
    if (at == effects.end())
        return "";
    // Signed, so that stepping before the first effect gives -1 and is caught by the range test.
    auto index = static_cast<int64_t>(at - effects.begin());
    // Moves one place each turn but brings n towards 0 only for an effect that counts. With n =
    // -1, skip set, the running effect at 3 and a disabled one at 2, the first turn reaches 2 and
    // keeps n, the second reaches 1 and ends the loop. With n = 0 the running effect itself is
    // taken.
    while (n != 0) {
        index += n < 0 ? -1 : 1;
        if (index < 0 || index >= static_cast<int64_t>(effects.size()))
            return "";
        if (!skip || !effects[static_cast<size_t>(index)]->disable)
            n += n < 0 ? 1 : -1;
    }
    const auto* script = dynamic_cast<const Effect::ScriptEffect*>(effects[static_cast<size_t>(index)].get());
    if (!script || script->type != Effect::EffectBase::typeFilter)
        return "";
    return System::toNarrow(script->getDisplayName());
}

// lua_pushstring can raise a memory error, so the push goes through the caller's ProtectedPush
// while the std::string is alive. The text goes out as a C string and ends at its first zero byte.
void pushText(ScriptGuard::ProtectedPush& result, const std::string& text)
{
    result.push(0, 1, [&](LuaModule& engine, lua_State* state) { engine.lua_pushstring(state, text.c_str()); });
}

} // namespace

// setoption(name, ...). The names are viewed where they lie on the stack, so that no string
// with a destructor lives while a later argument is checked.
int ScriptOptions::setoption(LuaModule& lua, lua_State* L)
{
    const std::string_view name = lua.luaL_checklstring(L, 1, nullptr);
    const int count = lua.lua_gettop(L);
    ScriptPluginInstance& run = ScriptGuard::instance();
    if (name == "focus_mode") {
        const std::string_view value = lua.luaL_checklstring(L, 2, nullptr);
        if (value == "fixed_size")
            if (auto* section = dynamic_cast<Render::RenderSection*>(&run.getRenderVideoTarget()))
                section->sizeless = 1;
    } else if (name == "sampler") {
        // The value may be left out: count is looked at first, because luaL_checklstring would
        // raise an error for a missing argument.
        const char* value = count >= 2 ? lua.luaL_checklstring(L, 2, nullptr) : "";
        auto sampler = *value ? ScriptFunctions::samplerNamed(value) : nullptr;
        run.getRenderVideoTarget().drawRecord.sampler = std::move(sampler);
    } else if (name == "blend") {
        int mode;
        // lua_isnumber also accepts a string such as "3", so numeric text is taken as a mode and
        // not looked up by name. Numbers are clamped: 99 becomes 23 and -5 becomes 0.
        if (lua.lua_isnumber(L, 2)) {
            mode = static_cast<int>(std::clamp<Lua::Integer>(lua.luaL_checkinteger(L, 2), 0, 23));
        } else {
            // The map's key is a std::string made from the checked argument, so a failing check
            // raises its error before that string exists.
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
    } else if (name == "drawtarget" || name == "dst") {
        setDrawTarget(lua, L, run);
    } else if (name == "camera_param") {
        setCamera(lua, L, run.getRenderVideoTarget());
    } else if (name == "draw_state") {
        // Lua truth: a missing value or nil gives false, while the number 0 gives true.
        run.drawn = lua.lua_toboolean(L, 2) != 0;
    } else if (name == "antialias" || name == "shadow") {
        // Accepted for older scripts; nothing to change.
    } else {
        // An unknown name is only logged and the script goes on, whereas getoption raises an error
        // for one.
        System::Log::script(run.script().name.c_str(), "invalid set option name=%s", name.data());
    }
    return 0;
}

// getoption(name, ...) → one value. As in setoption, no string with a destructor lives while
// an argument is checked; names go out in a protected call.
int ScriptOptions::getoption(LuaModule& lua, lua_State* L)
{
    const std::string_view name = lua.luaL_checklstring(L, 1, nullptr);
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
    } else if (name == "camera_param") {
        pushCamera(lua, L, run.getRenderVideoTarget());
    } else if (name == "track_mode") {
        // Checked before result and the item id below exist, as a failing check may jump past
        // destructors.
        const char* track = lua.luaL_checklstring(L, 2, nullptr);
        ScriptGuard::ProtectedPush result(lua, L);
        const auto* script = dynamic_cast<const Effect::ScriptEffect*>(run.getEffect());
        // The script gives only the end of the item's id: "0" looks up "track0".
        const Effect::EffectItem* item = script ? script->findItem("track" + std::string(track)) : nullptr;
        const auto* number = item && item->type == Effect::EffectItem::typeNumber
            ? dynamic_cast<const Effect::EffectItemNumber*>(item)
            : nullptr;
        if (!number)
            throw ScriptFunctions::ScriptError("invalid track name");
        // The result is the number 0 when there is no movement or it has this name, and otherwise
        // the movement's name as text, so a script can tell the two by their type.
        if (!number->movement || std::wcscmp(number->movement->name, L"移動無し") == 0)
            lua.lua_pushinteger(L, 0);
        else
            pushText(result, System::toNarrow(number->movement->name));
    } else if (name == "script_name") {
        const int count = lua.lua_gettop(L);
        const Lua::Integer n = count >= 2 ? lua.luaL_checkinteger(L, 2) : 0;
        const bool skip = count >= 3 && lua.lua_toboolean(L, 3) != 0;
        ScriptGuard::ProtectedPush result(lua, L);
        pushText(result, scriptName(run, n, skip));
    } else {
        throw ScriptFunctions::ScriptError("invalid get option name");
    }
    return 1;
}

} // namespace Plugin
