// State management of a Lua engine and expression evaluation.
#include "script/LuaBase.h"

#include <atomic>
#include <cwchar>

#include "effect/core/EffectBase.h"
#include "foundation/Exception.h"
#include "script/LuaInstance.h"
#include "script/RunBudget.h"
#include "script/ScriptFunctions.h"
#include "script/ScriptLimits.h"
#include "script/ScriptNumberLocale.h"
#include "script/ScriptSandbox.h"
#include "script/ScriptService.h"

namespace Plugin {

namespace {
// Shared by all engines and raised before use, so the first engine gets 1.
std::atomic<std::uint64_t> engineSerials { 0 };
}

LuaBase::LuaBase(std::wstring name, std::string key, std::wstring library)
    : ScriptPlugin(std::move(name), std::move(key), std::move(library))
    , serial_(++engineSerials)
{
}

LuaBase::~LuaBase()
{
    // No state may outlive the library that made it.
    for (lua_State* L : pool_)
        MemoryBudget::close(*this, L);
    if (immediate_)
        MemoryBudget::close(*this, immediate_);
    try {
        freeModule();
    } catch (const std::exception&) {
        // Shut-down: the failure is logged and nobody can take it.
    }
}

// Each luaL_register leaves its table on the stack and lua_settop(L, -2) pops it, so the stack
// ends as it began. The global table "obj" made here is the one LuaInstance::VariableAccessSection
// looks for.
void LuaBase::registerFunctions(lua_State* L)
{
    luaL_register(L, "_G", ScriptFunctions::globalTable());
    lua_settop(L, -2);
    luaL_register(L, "obj", ScriptFunctions::objectTable());
    lua_settop(L, -2);
    RunBudget::install(*this, L);
}

// depth_ counts the states lent out and is also the index of the next one in pool_. A state
// already made for that level is reused, with the globals earlier runs left in it. With three runs
// open and three states made, the next call makes pool_[3]; one more nested call finds depth_ at 4
// and throws.
lua_State* LuaBase::createLuaState()
{
    if (depth_ < static_cast<int>(pool_.size()))
        return pool_[depth_++];
    constexpr const char* place = "Plugin::LuaBase::createLuaState";
    if (depth_ >= maxDepth)
        throw System::Exception(place, "lua recursive call limit exceeded.");
    loadModule(library());
    lua_State* L = luaL_newstate();
    if (!L)
        throw System::Exception(place, "luaL_newstate() failed.");
    MemoryBudget::install(*this, L);
    luaL_openlibs(L);
    ScriptSandbox::seal(*this, L, false);
    ScriptLimits::install(*this, L);
    registerFunctions(L);
    // Only a fully prepared state joins the pool, so a throw in an earlier step leaves pool_ and
    // depth_ as they were.
    pool_.push_back(L);
    ++depth_;
    return L;
}

// Only the count drops; the state stays in pool_ for the next run on that level. Runs must
// therefore end in the reverse order of their start.
void LuaBase::releaseLuaState()
{
    if (depth_ > 0)
        --depth_;
}

// The caller owns this state: it is not in pool_ and takes no nesting level, so it has to be
// closed with MemoryBudget::close and not given back through releaseLuaState.
lua_State* LuaBase::createLuaStateRestricted()
{
    loadModule(library());
    lua_State* L = luaL_newstate();
    if (!L)
        throw System::Exception("Plugin::LuaBase::createLuaStateRestricted", "luaL_newstate() failed.");
    MemoryBudget::install(*this, L);
    const std::pair<Lua::CFunction, const char*> libraries[] = {
        { luaopen_base, "" },
        { luaopen_table, "table" },
        { luaopen_string, "string" },
        { luaopen_math, "math" },
    };
    // Lua 5.1 library openers run as Lua calls with the library name as their one argument; the 0
    // drops their results.
    for (const auto& [open, name] : libraries) {
        lua_pushcclosure(L, open, 0);
        lua_pushstring(L, name);
        lua_call(L, 1, 0);
    }
    ScriptSandbox::seal(*this, L, true);
    ScriptLimits::install(*this, L);
    registerFunctions(L);
    return L;
}

// Made on first use and kept until the destructor. No library is opened and registerFunctions is
// not called for it.
lua_State* LuaBase::getImmediateLuaState()
{
    if (!immediate_) {
        loadModule(library());
        immediate_ = luaL_newstate();
        if (!immediate_)
            throw System::Exception("Plugin::LuaBase::getImmediateLuaState", "luaL_newstate() failed.");
        MemoryBudget::install(*this, immediate_);
        RunBudget::install(*this, immediate_);
    }
    return immediate_;
}

// The chunk has to return its value, as "return 1+2" gives 3. A chunk that returns nothing, or
// something Lua cannot turn into a number, yields 0 without an error.
double LuaBase::executeScript(const std::string& chunk)
{
    std::lock_guard lock(ScriptService::scriptLock());
    const ScriptNumberLocale numbers;
    lua_State* L = getImmediateLuaState();
    lua_settop(L, 0);
    // luaL_loadstring also accepts precompiled chunks, so these are turned away before it is
    // called.
    if (ScriptSandbox::isBinaryChunk(chunk.data(), chunk.size()) || luaL_loadstring(L, chunk.c_str()) != 0) {
        lua_settop(L, 0);
        throw System::Exception("Plugin::LuaBase::executeScript", "loadstring failed");
    }
    RunBudget::install(*this, L);
    RunBudget::Scope budget(*this, L);
    if (lua_pcall(L, 0, 1, 0) != 0) {
        lua_settop(L, 0);
        throw System::Exception("Plugin::LuaBase::executeScript", "pcall failed");
    }
    const double value = lua_tonumber(L, 1);
    lua_settop(L, 0);
    return value;
}

std::unique_ptr<ScriptPluginInstance> LuaBase::createMovementInstance(
    const MovementRun& run, const Effect::RenderContext& context, std::shared_ptr<const Effect::ScriptResource> script)
{
    return std::make_unique<LuaInstance>(*this, run, context, std::move(script));
}

std::unique_ptr<ScriptPluginInstance> LuaBase::createEffectInstance(Effect::EffectBase* effect,
    Effect::VideoContext& context, std::shared_ptr<const Effect::ScriptResource> script, bool restricted)
{
    // The script control effect gets a state without package, io, os and debug.
    const bool control = effect && std::wcscmp(effect->name, L"スクリプト制御") == 0;
    return std::make_unique<LuaInstance>(*this, effect, context, std::move(script), restricted || control);
}

} // namespace Plugin
