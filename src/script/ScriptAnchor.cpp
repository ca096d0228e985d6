// setanchor. The positions come from the effect (its table parameter or its tracks)
// or from a table the script passes; handles appear only on the focused object's
// preview, never for another object's run (a filter object's script, for instance).
#include "script/ScriptAnchor.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "effect/anchor/AnchorSink.h"
#include "effect/context/VideoContext.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/script/ScriptEffect.h"
#include "script/LuaModule.h"
#include "script/ScriptFunctions.h"
#include "script/ScriptGuard.h"
#include "script/ScriptPluginInstance.h"

namespace Plugin {

namespace {

struct Options {
    int coordinates = 2;
    bool inOut = false;
    bool line = false; // each point to the next
    bool loop = false; // and the last back to the first
    bool star = false; // each point to the centre
    bool arm = false; // and the last point to the centre
};

Options readOptions(LuaModule& lua, lua_State* L)
{
    Options options;
    const int count = lua.lua_gettop(L);
    for (int i = 3; i <= count; ++i) {
        if (lua.lua_type(L, i) != Lua::typeString)
            continue;
        const std::string option = lua.lua_tolstring(L, i, nullptr);
        if (option == "xyz")
            options.coordinates = 3;
        else if (option == "inout")
            options.inOut = true;
        else if (option == "color")
            ++i; // the anchor list draws in its own style colours
        else if (option == "line")
            options.line = true;
        else if (option == "loop")
            options.line = options.loop = true;
        else if (option == "star")
            options.star = true;
        else if (option == "arm")
            options.line = options.arm = true;
    }
    return options;
}

// The effect's tracks at the object's points; n becomes the largest point count of them.
std::vector<double> trackValues(
    const Effect::EffectBase& effect, const Effect::RenderContext& context, int coordinates, Lua::Integer& n)
{
    const auto* script = dynamic_cast<const Effect::ScriptEffect*>(&effect);
    n = 0;
    if (!script)
        return {};
    for (int j = 0; j < coordinates; ++j)
        if (const Effect::EffectItemNumber* track = script->getTrackItem(j))
            n = std::max<Lua::Integer>(n, static_cast<Lua::Integer>(track->values.size()));
    const std::vector<float> points = script->getTrackPoints(context, coordinates, static_cast<int>(n));
    return { points.begin(), points.end() };
}

// The values stored in the effect's table parameter of that name.
std::vector<double> storedValues(const Effect::EffectBase& effect, const char* name)
{
    const auto* script = dynamic_cast<const Effect::ScriptEffect*>(&effect);
    if (!script)
        return {};
    const std::vector<float> values = script->getTableValues(name);
    return { values.begin(), values.end() };
}

std::vector<double> tableValues(LuaModule& lua, lua_State* L)
{
    std::vector<double> values;
    lua.lua_pushnil(L);
    while (lua.lua_next(L, 1) != 0) {
        if (lua.lua_type(L, -1) == Lua::typeNumber)
            values.push_back(lua.lua_tonumber(L, -1));
        lua.lua_settop(L, -2);
    }
    return values;
}

// Writes the values into the script's global table of that name, when there is one.
void fillGlobalTable(LuaModule& lua, lua_State* L, const char* name, const std::vector<double>& values)
{
    lua.lua_getfield(L, Lua::globalsIndex, name);
    if (lua.lua_type(L, -1) == Lua::typeTable)
        for (size_t i = 0; i < values.size(); ++i) {
            lua.lua_pushnumber(L, values[i]);
            lua.lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
    lua.lua_settop(L, -2);
}

void drawGuides(Anchor::AnchorSink& anchors, const Effect::EffectBase& effect, const Effect::Matrix4& m,
    const std::vector<Effect::Float4>& points, const Options& options)
{
    if (points.empty())
        return;
    std::vector<Effect::Float4> clip;
    for (const Effect::Float4& p : points)
        clip.push_back(m.transform(p));
    const Effect::Float4 centre = m.transform({ 0, 0, 0, 1 });
    if (options.line) {
        std::vector<Effect::Float4> path = clip;
        if (options.loop)
            path.push_back(clip.front());
        if (options.arm)
            path.push_back(centre);
        if (path.size() >= 2)
            anchors.addPolyline(effect, path);
    }
    if (options.star)
        for (const Effect::Float4& p : clip)
            anchors.addPolyline(effect, { p, centre });
}

} // namespace

int ScriptAnchor::setAnchor(LuaModule& lua, lua_State* L)
{
    ScriptPluginInstance* running = ScriptPluginInstance::current();
    if (!running)
        throw ScriptFunctions::ScriptError("no script is running");
    Effect::VideoContext& video = running->getRenderVideoTarget();
    const Effect::EffectBase& effect = *running->getEffect();
    if (!video.objectEffects
        || std::none_of(video.objectEffects->begin(), video.objectEffects->end(),
            [&](const auto& own) { return own.get() == &effect; }))
        return 0;
    // The arguments are read before anything with a destructor is made, and the global table
    // is filled in a protected call (it may run the script's metamethods, or not fit).
    const bool fromTable = lua.lua_type(L, 1) == Lua::typeTable;
    const char* name = fromTable ? "" : lua.luaL_checklstring(L, 1, nullptr);
    const bool track = std::strcmp(name, "track") == 0;
    Lua::Integer n = lua.luaL_checkinteger(L, 2);
    const Options options = readOptions(lua, L);
    ScriptGuard::ProtectedPush fill(lua, L);
    std::vector<double> values = fromTable ? tableValues(lua, L)
        : track                            ? trackValues(effect, video, options.coordinates, n)
                                           : storedValues(effect, name);
    if (video.anchorList && !effect.displayLock && !video.layerLocked && video.focusObject && n > 0) {
        const size_t needed = static_cast<size_t>(std::min<Lua::Integer>(n, 100000)) * options.coordinates;
        if (values.size() < needed)
            values.resize(needed, 0.0);
        if (!fromTable && !track)
            fill.push(0, 0, [&](LuaModule& engine, lua_State* state) { fillGlobalTable(engine, state, name, values); });
        const Effect::DrawRecord view = video.getOutputView();
        const Effect::Matrix4 m = video.getObjectMatrix(view) * video.getObjectMatrixWithCamera(view);
        std::vector<Effect::Float4> points;
        for (size_t i = 0; i * options.coordinates < needed; ++i) {
            const double* p = values.data() + i * options.coordinates;
            points.push_back({ static_cast<float>(p[0]), static_cast<float>(p[1]),
                options.coordinates == 3 ? static_cast<float>(p[2]) : 0.0f, 1.0f });
        }
        const size_t half = options.inOut ? points.size() / 2 : points.size();
        if (!fromTable) {
            const uint32_t flags = options.coordinates == 3 ? Anchor::AnchorItem::flagScriptPoint3D
                                                            : Anchor::AnchorItem::flagScriptPoint2D;
            for (size_t i = 0; i < points.size(); ++i) {
                const bool in = options.inOut && i < half;
                const char* colour = !options.inOut ? nullptr : in ? "AnchorIn" : "AnchorOut";
                Anchor::AnchorItem* anchor = video.anchorList->addPoint(
                    colour ? Anchor::AnchorSink::PointKind::coloured : Anchor::AnchorSink::PointKind::filter, effect,
                    static_cast<int>(i), points[i], m, flags, colour);
                // What a drag of the handle edits (the effect's anchor events read it).
                if (anchor) {
                    anchor->scriptName = name;
                    anchor->scriptValueCount = static_cast<int>(needed);
                }
            }
        }
        if (options.inOut) {
            drawGuides(*video.anchorList, effect, m, { points.begin(), points.begin() + half }, options);
            drawGuides(*video.anchorList, effect, m, { points.begin() + half, points.end() }, options);
        } else {
            drawGuides(*video.anchorList, effect, m, points, options);
        }
    }
    lua.lua_pushinteger(L, n);
    return 1;
}

} // namespace Plugin
