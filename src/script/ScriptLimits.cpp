// The capped library functions. Nothing here has a destructor: errors leave by the
// engine's unwinding.
#include "script/ScriptLimits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "script/LuaModule.h"
#include "script/MemoryBudget.h"
#include "script/RunBudget.h"
#include "script/ScriptPatterns.h"
#include "script/ScriptPluginInstance.h"
#include "script/ScriptStringBuilder.h"

namespace Plugin {

namespace {

// The text of a number is at most this long ("%.14g").
constexpr std::size_t numberTextLength = 32;

std::size_t sizeFrom(double bytes)
{
    constexpr double largest = 9007199254740992.0; // 2^53: past any memory budget
    return static_cast<std::size_t>(std::fmin(bytes, largest));
}

// rep(text, count [, separator]): the separator only on the engine whose own rep takes one.
int repeat(lua_State* L)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua)
        return 0;
    std::size_t length = 0;
    const char* text = lua->luaL_checklstring(L, 1, &length);
    const double count = std::trunc(lua->luaL_checknumber(L, 2));
    std::size_t separatorLength = 0;
    const char* separator = "";
    if (lua->luaJIT_setmode && lua->lua_type(L, 3) > Lua::typeNil)
        separator = lua->luaL_checklstring(L, 3, &separatorLength);
    const double total = static_cast<double>(length) * count + static_cast<double>(separatorLength) * (count - 1);
    if (!(count >= 1) || total <= 0) {
        lua->lua_pushlstring(L, "", 0);
        return 1;
    }
    const std::size_t size = sizeFrom(total);
    // The block and the string made from it.
    MemoryBudget::reserve(*lua, L, sizeFrom(total * 2));
    ScriptStringBuilder out(*lua, L, size);
    out.append(text, std::min(length, size));
    if (size > length)
        out.append(separator, std::min(separatorLength, size - length));
    // The text so far is whole periods of text and separator: doubling it keeps that.
    char* data = out.data();
    std::size_t filled = out.size();
    while (filled < size) {
        const std::size_t copied = std::min(filled, size - filled);
        std::memcpy(data + filled, data, copied);
        filled += copied;
    }
    out.setSize(size);
    out.push();
    return 1;
}

// concat(table [, separator [, first [, last]]]): the engine's (upvalue 1) once the
// result is known to fit.
int concat(lua_State* L)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua)
        return 0;
    const int arguments = lua->lua_gettop(L);
    if (lua->lua_type(L, 1) == Lua::typeTable) {
        std::size_t separatorLength = 0;
        if (lua->lua_isstring(L, 2))
            lua->lua_tolstring(L, 2, &separatorLength);
        const double first = lua->lua_type(L, 3) > Lua::typeNil ? lua->lua_tonumber(L, 3) : 1;
        const double last
            = lua->lua_type(L, 4) > Lua::typeNil ? lua->lua_tonumber(L, 4) : static_cast<double>(lua->lua_objlen(L, 1));
        // Up to the first value that is no text: there the engine raises its own error.
        double total = 0;
        double items = 0;
        for (double i = first; i <= last && i >= -2147483648.0 && i <= 2147483647.0; ++i) {
            lua->lua_rawgeti(L, 1, static_cast<int>(i));
            const int type = lua->lua_type(L, -1);
            if (type == Lua::typeString)
                total += static_cast<double>(lua->lua_objlen(L, -1));
            else if (type == Lua::typeNumber)
                total += numberTextLength;
            lua->lua_settop(L, -2);
            if (type != Lua::typeString && type != Lua::typeNumber)
                break;
            ++items;
        }
        if (items > 1)
            total += static_cast<double>(separatorLength) * (items - 1);
        MemoryBudget::reserve(*lua, L, sizeFrom(total));
    }
    lua->lua_pushvalue(L, Lua::upvalueIndex(1));
    lua->lua_insert(L, 1);
    lua->lua_call(L, arguments, Lua::multipleResults);
    return lua->lua_gettop(L);
}

// The handler the engine's xpcall gets: the script's own (upvalue 1), unless the run's
// time is up.
int handleError(lua_State* L)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua || RunBudget::expired())
        return 1;
    lua->lua_pushvalue(L, Lua::upvalueIndex(1));
    lua->lua_insert(L, 1);
    lua->lua_call(L, lua->lua_gettop(L) - 1, 1);
    return 1;
}

// xpcall(f, handler, ...): the engine's (upvalue 1) with the handler wrapped.
int protectedCall(lua_State* L)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua)
        return 0;
    const int arguments = lua->lua_gettop(L);
    if (arguments >= 2) {
        lua->lua_pushvalue(L, 2);
        lua->lua_pushcclosure(L, handleError, 1);
        lua->lua_replace(L, 2);
    }
    lua->lua_pushvalue(L, Lua::upvalueIndex(1));
    lua->lua_insert(L, 1);
    lua->lua_call(L, arguments, Lua::multipleResults);
    return lua->lua_gettop(L);
}

// Coroutines resumed inside coroutines: the JIT engine nests each on the thread's stack
// with no bound of its own, and the error of the innermost one grows by a line at every
// level on its way out. The plain engine stops at 200 nested C calls by itself.
constexpr int maxNesting = 200;
int nesting = 0;

// Resumes the coroutine at index 1 with the values above it through the engine's resume
// (upvalue index resume); leaves its results (a success flag first) on the stack.
int resumeNested(LuaModule& lua, lua_State* L, int resume)
{
    if (nesting >= maxNesting) {
        lua.lua_pushboolean(L, 0);
        lua.lua_pushstring(L, RunBudget::stackText);
        return 2;
    }
    const int arguments = lua.lua_gettop(L);
    lua.lua_pushvalue(L, resume);
    lua.lua_insert(L, 1);
    ++nesting;
    const int status = lua.lua_pcall(L, arguments, Lua::multipleResults, 0);
    --nesting;
    if (status != 0)
        lua.lua_error(L);
    return lua.lua_gettop(L);
}

// coroutine.resume(co, ...): upvalue 1 the engine's.
int resume(lua_State* L)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua)
        return 0;
    return resumeNested(*lua, L, Lua::upvalueIndex(1));
}

// The function coroutine.wrap returns: upvalue 1 the coroutine, 2 the engine's resume.
int resumeWrapped(lua_State* L)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua)
        return 0;
    lua->lua_pushvalue(L, Lua::upvalueIndex(1));
    lua->lua_insert(L, 1);
    const int results = resumeNested(*lua, L, Lua::upvalueIndex(2));
    const int first = lua->lua_gettop(L) - results + 1;
    if (!lua->lua_toboolean(L, first)) {
        // The coroutine's error goes on as the caller's.
        lua->lua_settop(L, first + 1);
        return lua->lua_error(L);
    }
    return results - 1;
}

// coroutine.wrap(f): upvalue 1 the engine's create, 2 its resume.
int wrap(lua_State* L)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua)
        return 0;
    lua->lua_settop(L, 1);
    lua->lua_pushvalue(L, Lua::upvalueIndex(1));
    lua->lua_insert(L, 1);
    lua->lua_call(L, 1, 1);
    lua->lua_pushvalue(L, Lua::upvalueIndex(2));
    lua->lua_pushcclosure(L, resumeWrapped, 2);
    return 1;
}

void limitCoroutines(LuaModule& lua, lua_State* L)
{
    lua.lua_getfield(L, Lua::globalsIndex, "coroutine");
    if (lua.lua_type(L, -1) == Lua::typeTable) {
        lua.lua_getfield(L, -1, "create");
        lua.lua_getfield(L, -2, "resume");
        if (lua.lua_type(L, -1) == Lua::typeFunction && lua.lua_type(L, -2) == Lua::typeFunction) {
            lua.lua_pushvalue(L, -1);
            lua.lua_pushcclosure(L, resume, 1);
            lua.lua_setfield(L, -4, "resume");
            lua.lua_pushcclosure(L, wrap, 2);
            lua.lua_setfield(L, -2, "wrap");
        } else {
            lua.lua_settop(L, -3);
        }
    }
    lua.lua_settop(L, -2);
}

// Sets table[name] (the table on top of the stack) to function with the old value as
// upvalue 1.
void wrapField(LuaModule& lua, lua_State* L, const char* name, Lua::CFunction function)
{
    lua.lua_getfield(L, -1, name);
    if (lua.lua_type(L, -1) != Lua::typeFunction) {
        lua.lua_settop(L, -2);
        return;
    }
    lua.lua_pushcclosure(L, function, 1);
    lua.lua_setfield(L, -2, name);
}

} // namespace

void ScriptLimits::install(LuaModule& lua, lua_State* L)
{
    lua.lua_pushnil(L);
    lua.lua_setfield(L, Lua::globalsIndex, "newproxy");
    lua.lua_pushvalue(L, Lua::globalsIndex);
    wrapField(lua, L, "xpcall", protectedCall);
    lua.lua_settop(L, -2);
    lua.lua_getfield(L, Lua::globalsIndex, "table");
    if (lua.lua_type(L, -1) == Lua::typeTable)
        wrapField(lua, L, "concat", concat);
    lua.lua_settop(L, -2);
    lua.lua_getfield(L, Lua::globalsIndex, "string");
    if (lua.lua_type(L, -1) == Lua::typeTable) {
        lua.lua_pushcclosure(L, repeat, 0);
        lua.lua_setfield(L, -2, "rep");
    }
    lua.lua_settop(L, -2);
    limitCoroutines(lua, L);
    ScriptPatterns::install(lua, L);
}

} // namespace Plugin
