// getaudio. The mixed audio comes from the audio render worker, which may itself have to
// run a script effect for the frame: the wait lets go of the script lock.
#include "script/ScriptAudio.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "effect/script/ScriptResource.h"
#include "foundation/StringHelper.h"
#include "media/AudioBlockBuffer.h"
#include "script/LuaModule.h"
#include "script/ScriptAudioSource.h"
#include "script/ScriptFunctions.h"
#include "script/ScriptGuard.h"
#include "script/ScriptPluginInstance.h"
#include "script/ScriptWait.h"

namespace Plugin {

namespace {

constexpr int defaultSize = 65536;
constexpr int maxBands = 1024;

ScriptAudioSource::Audio mixedAudio(Effect::VideoContext& video)
{
    const ScriptWait wait;
    return ScriptAudioSource::mixed(video);
}

// A copy the kind's channel suffix may clear: the source block may be the audio cache's.
Media::AudioBlockBuffer copyOf(const Media::AudioBlockBuffer& block)
{
    Media::AudioBlockBuffer copy;
    copy.resize(block.samples(), block.channels());
    copy.copyFrom(0, block, 0, static_cast<uint32_t>(block.samples()));
    return copy;
}

std::vector<float> valuesOf(Media::AudioBlockBuffer& block, std::string kind, int size)
{
    const bool left = kind.ends_with(".l");
    const bool right = kind.ends_with(".r");
    if (left || right) {
        kind.resize(kind.size() - 2);
        float* cleared = left ? block.right() : block.left();
        std::fill(cleared, cleared + block.samples(), 0.0f);
    }
    if (kind == "spectrum")
        return block.getSpectrum(std::min(size, maxBands));
    if (kind == "fourier")
        return block.getFourier();
    const int count = std::min(block.samples(), size);
    std::vector<float> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        values[static_cast<size_t>(i)] = (block.left()[i] + block.right()[i]) * 32768.0f;
    return values;
}

} // namespace

int ScriptAudio::getAudio(LuaModule& lua, lua_State* L)
{
    const bool newTable = lua.lua_type(L, 1) == Lua::typeNil;
    if (!newTable && lua.lua_type(L, 1) != Lua::typeTable)
        throw ScriptFunctions::ScriptError("getaudio needs a table or nil");
    // The arguments are read before anything with a destructor is made, and the results go
    // out in a protected call: a table of that size may not fit in the script's memory.
    const char* source = lua.luaL_checklstring(L, 2, nullptr);
    const char* kind = lua.luaL_checklstring(L, 3, nullptr);
    const Lua::Integer size = lua.lua_gettop(L) >= 4 ? lua.luaL_checkinteger(L, 4) : defaultSize;
    if (size < 1)
        return 0;
    ScriptGuard::ProtectedPush results(lua, L);
    if (!newTable)
        lua.lua_pushvalue(L, 1); // the script's table, handed to the protected call
    ScriptPluginInstance* run = ScriptPluginInstance::current();
    if (!run)
        throw ScriptFunctions::ScriptError("no script is running");
    Effect::VideoContext& video = run->getRenderVideoTarget();
    const ScriptAudioSource::Audio audio = std::strcmp(source, "audiobuffer") == 0
        ? mixedAudio(video)
        : ScriptAudioSource::file(video, run->scriptFilePath(source));
    if (!audio.block || audio.block->samples() == 0)
        return 0;
    Media::AudioBlockBuffer block = copyOf(*audio.block);
    const std::vector<float> values
        = valuesOf(block, kind, static_cast<int>(std::min<Lua::Integer>(size, defaultSize * 256)));
    // The count, the rate and a new table; or the count and the rate above the script's table.
    results.push(newTable ? 0 : 1, newTable ? 3 : 2, [&](LuaModule& engine, lua_State* state) {
        engine.lua_pushinteger(state, static_cast<Lua::Integer>(values.size()));
        engine.lua_pushinteger(state, audio.rate);
        if (newTable)
            engine.lua_createtable(state, static_cast<int>(values.size()), 0);
        const int table = newTable ? 3 : 1;
        for (size_t i = 0; i < values.size(); ++i) {
            engine.lua_pushnumber(state, values[i]);
            engine.lua_rawseti(state, table, static_cast<int>(i + 1));
        }
    });
    return newTable ? 3 : 2;
}

} // namespace Plugin
