// Plugin::LuaModule: the entry points of one Lua engine library, looked up by name when
// the library is loaded; every Lua call of the script host goes through one of these.
#pragma once

#include <string>

#include "script/LuaApi.h"

namespace Plugin {

class LuaModule {
public:
    LuaModule() = default;
    LuaModule(const LuaModule&) = delete;
    LuaModule& operator=(const LuaModule&) = delete;
    virtual ~LuaModule();

    // Loads the library and fills the table; does nothing when one is loaded already.
    // On a missing entry point the library is unloaded again before the exception leaves.
    void loadModule(const std::wstring& library);
    void freeModule();

    // The entry points, in lookup order.
    Lua::Number (*luaL_checknumber)(lua_State*, int) = nullptr;
    Lua::Integer (*luaL_checkinteger)(lua_State*, int) = nullptr;
    const char* (*luaL_checklstring)(lua_State*, int, size_t*) = nullptr;
    int (*lua_pcall)(lua_State*, int, int, int) = nullptr;
    const char* (*lua_tolstring)(lua_State*, int, size_t*) = nullptr;
    int (*luaL_loadstring)(lua_State*, const char*) = nullptr;
    void (*lua_settop)(lua_State*, int) = nullptr;
    void (*luaL_register)(lua_State*, const char*, const Lua::Reg*) = nullptr;
    void (*luaL_openlibs)(lua_State*) = nullptr;
    lua_State* (*luaL_newstate)() = nullptr;
    void (*lua_close)(lua_State*) = nullptr;
    void (*lua_pushnumber)(lua_State*, Lua::Number) = nullptr;
    void (*lua_setfield)(lua_State*, int, const char*) = nullptr;
    void (*lua_pushnil)(lua_State*) = nullptr;
    void (*lua_getfield)(lua_State*, int, const char*) = nullptr;
    Lua::Number (*lua_tonumber)(lua_State*, int) = nullptr;
    Lua::Integer (*lua_tointeger)(lua_State*, int) = nullptr;
    void (*lua_pushinteger)(lua_State*, Lua::Integer) = nullptr;
    int (*lua_gettop)(lua_State*) = nullptr;
    void (*lua_createtable)(lua_State*, int, int) = nullptr;
    void (*lua_pushboolean)(lua_State*, int) = nullptr;
    int (*lua_isnumber)(lua_State*, int) = nullptr;
    int (*lua_isstring)(lua_State*, int) = nullptr;
    int (*lua_sethook)(lua_State*, Lua::Hook, int, int) = nullptr;
    int (*luaL_error)(lua_State*, const char*, ...) = nullptr;
    void (*lua_settable)(lua_State*, int) = nullptr;
    int (*lua_type)(lua_State*, int) = nullptr;
    void (*lua_gettable)(lua_State*, int) = nullptr;
    void (*lua_pushstring)(lua_State*, const char*) = nullptr;
    void (*lua_pushlightuserdata)(lua_State*, void*) = nullptr;
    void* (*lua_touserdata)(lua_State*, int) = nullptr;
    int (*lua_toboolean)(lua_State*, int) = nullptr;
    int (*lua_isuserdata)(lua_State*, int) = nullptr;
    void* (*lua_newuserdata)(lua_State*, size_t) = nullptr;
    int (*lua_next)(lua_State*, int) = nullptr;
    size_t (*lua_objlen)(lua_State*, int) = nullptr;
    void (*lua_rawget)(lua_State*, int) = nullptr;
    void (*lua_rawgeti)(lua_State*, int, int) = nullptr;
    void (*lua_rawseti)(lua_State*, int, int) = nullptr;
    int (*luaopen_base)(lua_State*) = nullptr;
    int (*luaopen_math)(lua_State*) = nullptr;
    int (*luaopen_string)(lua_State*) = nullptr;
    int (*luaopen_table)(lua_State*) = nullptr;
    void (*lua_pushcclosure)(lua_State*, Lua::CFunction, int) = nullptr;
    void (*lua_call)(lua_State*, int, int) = nullptr;
    // Beyond the entry points the object functions use: the sandbox hands a script's
    // own arguments on to the engine's loaders (ScriptSandbox).
    void (*lua_pushvalue)(lua_State*, int) = nullptr;
    void (*lua_pushlstring)(lua_State*, const char*, size_t) = nullptr;
    // Only the JIT engine has it (null otherwise): compiled traces never call the count
    // hook that interrupts endless scripts, so the engine runs interpreted.
    int (*luaJIT_setmode)(lua_State*, int, int) = nullptr;
    // What the run budget and the capped library functions need.
    Lua::Alloc (*lua_getallocf)(lua_State*, void**) = nullptr;
    void (*lua_setallocf)(lua_State*, Lua::Alloc, void*) = nullptr;
    int (*lua_gc)(lua_State*, int, int) = nullptr;
    void (*lua_replace)(lua_State*, int) = nullptr;
    void (*lua_insert)(lua_State*, int) = nullptr;
    int (*lua_checkstack)(lua_State*, int) = nullptr;
    int (*lua_error)(lua_State*) = nullptr;
    // Compiles a chunk from pieces (RunBudget::loadChunk looks at the clock between them).
    int (*lua_load)(lua_State*, Lua::Reader, void*, const char*) = nullptr;

private:
    void bindEntryPoints();

    void* handle_ = nullptr;
};

} // namespace Plugin
