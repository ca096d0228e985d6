// The loaders that refuse bytecode, and the debug table without the functions that undo
// the sandbox. The replacements keep the engine's own loader in their upvalue and hand
// every text chunk on to it unchanged, so error texts and chunk names stay the engine's.
// No C++ object with a destructor lives across a call that can raise a Lua error: the
// plain engine unwinds with longjmp.
#include "script/ScriptSandbox.h"

#include <cstdio>

#include "script/LuaModule.h"
#include "script/RunBudget.h"
#include "script/ScriptPluginInstance.h"
#include "script/ScriptStringBuilder.h"

namespace Plugin {

namespace {

constexpr char signature = '\x1b';

// Calls upvalue 1 with every argument the replacement got and returns what it returns.
int passOn(LuaModule& lua, lua_State* L)
{
    const int count = lua.lua_gettop(L);
    lua.lua_pushvalue(L, Lua::upvalueIndex(1));
    for (int i = 1; i <= count; ++i)
        lua.lua_pushvalue(L, i);
    lua.lua_call(L, count, Lua::multipleResults);
    return lua.lua_gettop(L) - count;
}

int refuse(LuaModule& lua, lua_State* L, const char* text = ScriptSandbox::refusedText)
{
    lua.lua_pushnil(L);
    lua.lua_pushstring(L, text);
    return 2;
}

// A text chunk longer than the engines parse well within a run's time.
bool largeString(LuaModule& lua, lua_State* L, int index)
{
    return lua.lua_type(L, index) == Lua::typeString && lua.lua_objlen(L, index) > ScriptSandbox::chunkLimit;
}

bool binaryString(LuaModule& lua, lua_State* L, int index)
{
    if (lua.lua_type(L, index) != Lua::typeString)
        return false;
    size_t length = 0;
    const char* text = lua.lua_tolstring(L, index, &length);
    return ScriptSandbox::isBinaryChunk(text, length);
}

// Compiles the text chunk at index text, named by the string at index name when there is
// one (else by the text, as the engines' loadstring does), within the running script's
// time: the function, or nil and the message. A chunk whose compiling outran the time
// ends the script as a loop would.
int compileText(LuaModule& lua, lua_State* L, int text, int name)
{
    size_t length = 0;
    const char* chunk = lua.lua_tolstring(L, text, &length);
    const char* chunkName = lua.lua_type(L, name) == Lua::typeString ? lua.lua_tolstring(L, name, nullptr) : chunk;
    const int status = RunBudget::loadChunk(lua, L, chunk, length, chunkName);
    if (status == RunBudget::loadCut)
        RunBudget::check(L);
    if (status == 0)
        return 1;
    lua.lua_pushnil(L);
    lua.lua_insert(L, -2);
    return 2;
}

// Whether a load's mode argument (the JIT engine's third) lets text chunks in.
bool textAllowed(LuaModule& lua, lua_State* L, int mode)
{
    if (lua.lua_type(L, mode) != Lua::typeString)
        return true;
    for (const char* c = lua.lua_tolstring(L, mode, nullptr); *c; ++c)
        if (*c == 't')
            return true;
    return false;
}

// loadstring, and load on the JIT engine, which takes strings too.
int loadString(lua_State* L)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua)
        return 0;
    if (largeString(*lua, L, 1))
        return refuse(*lua, L, ScriptSandbox::tooLargeText);
    if (binaryString(*lua, L, 1))
        return refuse(*lua, L);
    // Anything but a text chunk with an optional name (an environment, a mode that
    // refuses text) is the engine's to handle as it always did.
    if (lua->lua_type(L, 1) != Lua::typeString || lua->lua_type(L, 4) > Lua::typeNil || !textAllowed(*lua, L, 3))
        return passOn(*lua, L);
    return compileText(*lua, L, 1, 2);
}

// Reads every piece of load's reader function (argument 1) and leaves the whole text on
// the stack; on a failing reader or a text past the chunk limit, nil and the message. The
// text grows in the state's own memory, which no error can leak.
bool gatherPieces(LuaModule& lua, lua_State* L)
{
    ScriptStringBuilder text(lua, L, 0);
    for (;;) {
        lua.lua_pushvalue(L, 1);
        if (lua.lua_pcall(L, 0, 1, 0) != 0) {
            lua.lua_pushnil(L);
            lua.lua_pushvalue(L, -2);
            return false;
        }
        const int type = lua.lua_type(L, -1);
        if (type == Lua::typeNil) {
            lua.lua_settop(L, -2);
            break;
        }
        if (type != Lua::typeString) {
            lua.lua_settop(L, -2);
            lua.lua_pushnil(L);
            lua.lua_pushstring(L, "reader function must return a string");
            return false;
        }
        size_t length = 0;
        const char* piece = lua.lua_tolstring(L, -1, &length);
        const bool end = length == 0;
        if (length > ScriptSandbox::chunkLimit - text.size()) {
            lua.lua_settop(L, -2);
            lua.lua_pushnil(L);
            lua.lua_pushstring(L, ScriptSandbox::tooLargeText);
            return false;
        }
        text.append(piece, length);
        lua.lua_settop(L, -2);
        if (end)
            break;
    }
    text.push();
    return true;
}

// load: upvalue 1 the engine's load, upvalue 2 its loadstring.
int load(lua_State* L)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua)
        return 0;
    if (lua->lua_type(L, 1) != Lua::typeFunction) {
        // Only the JIT engine's load takes a string; the plain engine's says it wants a
        // function, as it always did.
        if (lua->luaJIT_setmode)
            return loadString(L);
        if (largeString(*lua, L, 1))
            return refuse(*lua, L, ScriptSandbox::tooLargeText);
        return binaryString(*lua, L, 1) ? refuse(*lua, L) : passOn(*lua, L);
    }
    lua->lua_settop(L, 2);
    if (!gatherPieces(*lua, L))
        return 2;
    const int text = lua->lua_gettop(L);
    if (binaryString(*lua, L, text))
        return refuse(*lua, L);
    if (lua->lua_type(L, 2) == Lua::typeNil) {
        lua->lua_pushstring(L, "=(load)");
        lua->lua_replace(L, 2);
    }
    return compileText(*lua, L, text, 2);
}

bool binaryFile(LuaModule& lua, lua_State* L)
{
    return lua.lua_type(L, 1) == Lua::typeString && ScriptSandbox::isBinaryFile(lua.lua_tolstring(L, 1, nullptr));
}

int loadFile(lua_State* L)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua)
        return 0;
    return binaryFile(*lua, L) ? refuse(*lua, L) : passOn(*lua, L);
}

int doFile(lua_State* L)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua)
        return 0;
    if (binaryFile(*lua, L))
        return lua->luaL_error(L, "%s", ScriptSandbox::refusedText);
    return passOn(*lua, L);
}

// Replaces the global name by function with the global's old value as upvalue 1 (and the
// global extra as upvalue 2); a global that is not there stays absent.
void wrapGlobal(LuaModule& lua, lua_State* L, const char* name, Lua::CFunction function, const char* extra = nullptr)
{
    lua.lua_getfield(L, Lua::globalsIndex, name);
    if (lua.lua_type(L, -1) == Lua::typeNil) {
        lua.lua_settop(L, -2);
        return;
    }
    int upvalues = 1;
    if (extra) {
        lua.lua_getfield(L, Lua::globalsIndex, extra);
        ++upvalues;
    }
    lua.lua_pushcclosure(L, function, upvalues);
    lua.lua_setfield(L, Lua::globalsIndex, name);
}

// The debug table keeps only what reads: a traceback for error handlers, getinfo for the
// script's own place.
void trimDebug(LuaModule& lua, lua_State* L)
{
    lua.lua_getfield(L, Lua::globalsIndex, "debug");
    if (lua.lua_type(L, -1) != Lua::typeTable) {
        lua.lua_settop(L, -2);
        return;
    }
    lua.lua_createtable(L, 0, 2);
    for (const char* kept : { "traceback", "getinfo" }) {
        lua.lua_getfield(L, -2, kept);
        lua.lua_setfield(L, -2, kept);
    }
    lua.lua_pushvalue(L, -1);
    lua.lua_setfield(L, Lua::globalsIndex, "debug");
    // require("debug") finds the same table.
    lua.lua_getfield(L, Lua::globalsIndex, "package");
    if (lua.lua_type(L, -1) == Lua::typeTable) {
        lua.lua_getfield(L, -1, "loaded");
        if (lua.lua_type(L, -1) == Lua::typeTable) {
            lua.lua_pushvalue(L, -3);
            lua.lua_setfield(L, -2, "debug");
        }
        lua.lua_settop(L, -2);
    }
    lua.lua_settop(L, -4);
}

// The JIT engine runs interpreted, so that the run budget's count hook sees every loop:
// compiled traces never call it, so a script must not switch the compiler back on.
void keepCompilerOff(LuaModule& lua, lua_State* L)
{
    lua.lua_getfield(L, Lua::globalsIndex, "jit");
    if (lua.lua_type(L, -1) == Lua::typeTable) {
        lua.lua_pushnil(L);
        lua.lua_setfield(L, -2, "on");
    }
    lua.lua_settop(L, -2);
}

} // namespace

void ScriptSandbox::seal(LuaModule& lua, lua_State* L, bool restricted)
{
    // load first: its replacement takes the engine's loadstring, not the replaced one.
    wrapGlobal(lua, L, "load", load, "loadstring");
    wrapGlobal(lua, L, "loadstring", loadString);
    if (restricted) {
        for (const char* name : { "dofile", "loadfile" }) {
            lua.lua_pushnil(L);
            lua.lua_setfield(L, Lua::globalsIndex, name);
        }
    } else {
        wrapGlobal(lua, L, "loadfile", loadFile);
        wrapGlobal(lua, L, "dofile", doFile);
    }
    trimDebug(lua, L);
    keepCompilerOff(lua, L);
}

bool ScriptSandbox::isBinaryChunk(const char* text, std::size_t length)
{
    std::size_t at = 0;
    if (length >= 3 && text[0] == '\xef' && text[1] == '\xbb' && text[2] == '\xbf')
        at = 3;
    if (at < length && text[at] == '#') {
        while (at < length && text[at] != '\n' && text[at] != '\r')
            ++at;
        while (at < length && (text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    return at < length && text[at] == signature;
}

bool ScriptSandbox::isBinaryFile(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    // The byte-order mark and a "#" line are all an engine skips before it decides.
    char head[4096];
    const std::size_t length = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return isBinaryChunk(head, length);
}

} // namespace Plugin
