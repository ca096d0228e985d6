// getpoint. Times are seconds from the object's start at the scene's frame rate.
#include "script/ScriptPoint.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "effect/context/ObjectFrames.h"
#include "effect/context/RenderContext.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/movement/MovementBase.h"
#include "effect/movement/SectionPosition.h"
#include "script/LuaModule.h"
#include "script/ScriptFunctions.h"
#include "script/ScriptPluginInstance.h"

namespace Plugin {

namespace {

// The frames and rate the time forms measure with; an object-less run has one frame at 0.
struct Timing {
    explicit Timing(const Effect::RenderContext& context)
    {
        if (context.object) {
            start = context.object->start;
            end = context.object->end;
            middlePoints = &context.object->middlePoints;
        }
        if (context.sceneRate > 0 && context.sceneScale > 0)
            framesPerSecond = static_cast<double>(context.sceneRate) / context.sceneScale;
    }
    double seconds(double frame) const { return (frame - start) / framesPerSecond; }
    double lengthSeconds() const { return (end - start) / framesPerSecond; }

    int start = 0;
    int end = 0;
    const std::vector<int>* middlePoints = nullptr;
    double framesPerSecond = 1;
};

// The time of point k: the object's start, the start of section k, or its end.
double pointTime(const Timing& timing, int count, Lua::Integer k)
{
    if (k <= 0)
        return 0;
    if (k >= count - 1)
        return timing.seconds(timing.end);
    const size_t split = static_cast<size_t>(k - 1);
    const bool exists = timing.middlePoints && split < timing.middlePoints->size();
    return timing.seconds(exists ? timing.start + (*timing.middlePoints)[split] : timing.end + 1);
}

// getpoint("timecontrol", option [, time]).
int timeControl(LuaModule& lua, lua_State* L, const ScriptPluginInstance& run, const Effect::EffectItemNumber& item,
    const Timing& timing)
{
    const std::string_view option = lua.luaL_checklstring(L, 2, nullptr);
    const Effect::SectionPosition& record = run.getTargetSection();
    double x = record.progress;
    if (lua.lua_gettop(L) >= 3) {
        const double length = timing.lengthSeconds();
        x = length > 0 ? std::clamp(lua.luaL_checknumber(L, 3) / length, 0.0, 1.0) : 0;
    }
    // An item without a movement has no time control: the position stands.
    const double c = item.movement ? item.timeRemap(x) : x;
    if (option == "index") {
        lua.lua_pushnumber(
            L, item.getPointPosition(run.renderContext(), timing.start + (timing.end - timing.start) * c));
        return 1;
    }
    if (option == "time") {
        lua.lua_pushnumber(L, c * timing.lengthSeconds());
        return 1;
    }
    if (option == "value") {
        lua.lua_pushnumber(L, c);
        return 1;
    }
    throw ScriptFunctions::ScriptError("invalid get point timecontrol option");
}

int linkPlace(LuaModule& lua, lua_State* L, const Effect::EffectItemNumber& item)
{
    // The item's place in its active group and the group's size; alone it is a group of one.
    Lua::Integer position = 0, size = 1;
    if (item.group && item.group->active) {
        const auto& members = item.group->members;
        const auto own = std::find(members.begin(), members.end(), &item);
        if (own != members.end()) {
            position = own - members.begin();
            size = static_cast<Lua::Integer>(members.size());
        }
    }
    lua.lua_pushinteger(L, position);
    lua.lua_pushinteger(L, size);
    return 2;
}

} // namespace

int ScriptPoint::getPoint(LuaModule& lua, lua_State* L)
{
    const ScriptPluginInstance* running = ScriptPluginInstance::current();
    if (!running)
        throw ScriptFunctions::ScriptError("no script is running");
    const ScriptPluginInstance& run = *running;
    run.getMovement();
    const Effect::EffectItemNumber& item = run.getEffectItem();
    if (lua.lua_type(L, 1) == Lua::typeNumber) {
        const int index = static_cast<int>(lua.lua_tointeger(L, 1));
        if (lua.lua_gettop(L) < 2) {
            lua.lua_pushnumber(L, item.valueAt(index));
            return 1;
        }
        const int offset = static_cast<int>(lua.luaL_checkinteger(L, 2));
        const int count = lua.lua_gettop(L) >= 3 ? static_cast<int>(lua.luaL_checkinteger(L, 3)) : 1;
        int pushed = 0;
        for (int j = 0; j < count && j < 256; ++j, ++pushed)
            lua.lua_pushnumber(L, item.getGroupPartner(j + offset).valueAt(index));
        return pushed;
    }
    // Viewed where it lies on the stack: no string with a destructor lives while a later
    // argument is checked.
    const std::string_view target = lua.luaL_checklstring(L, 1, nullptr);
    const Effect::RenderContext& context = run.renderContext();
    const Timing timing(context);
    if (target == "index") {
        lua.lua_pushnumber(L, item.getPointPosition(context, context.frame));
        return 1;
    }
    if (target == "num") {
        lua.lua_pushinteger(L, static_cast<Lua::Integer>(item.values.size()));
        return 1;
    }
    if (target == "param") {
        const std::vector<double>& params = item.currentMovementParams();
        if (params.empty())
            throw ScriptFunctions::ScriptError("no set param");
        for (double value : params)
            lua.lua_pushnumber(L, value);
        return static_cast<int>(params.size());
    }
    if (target == "link")
        return linkPlace(lua, L, item);
    if (target == "accelerate" || target == "decelerate") {
        lua.lua_pushboolean(L, (item.flags & (target == "accelerate" ? 1 : 2)) != 0);
        return 1;
    }
    if (target == "time") {
        if (lua.lua_gettop(L) < 2)
            lua.lua_pushnumber(L, timing.seconds(context.frame));
        else
            lua.lua_pushnumber(L, pointTime(timing, static_cast<int>(item.values.size()), lua.luaL_checkinteger(L, 2)));
        return 1;
    }
    if (target == "timecontrol")
        return timeControl(lua, L, run, item, timing);
    if (target == "framerate") {
        // A context without a scene has no rate: 0 rather than the stand-in used above.
        lua.lua_pushnumber(L, context.sceneRate > 0 ? timing.framesPerSecond : 0.0);
        return 1;
    }
    throw ScriptFunctions::ScriptError("invalid get point target");
}

} // namespace Plugin
