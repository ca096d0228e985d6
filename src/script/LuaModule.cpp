// Loading a Lua engine library and binding its entry points.
#include "script/LuaModule.h"

#include <dlfcn.h>

#include <cstring>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace Plugin {

namespace {

// Opens a Lua engine's shared library at run time and copies the addresses of its C functions into
// the member pointers through which the rest of the script host calls Lua. loadModule opens the
// library and has bindEntryPoints fill the pointers, each by a lookup through bind, which throws
// on a missing name. freeModule closes the library again, both after a failed load and at
// destruction. The handle is the shared state: non-null means a library is open.
constexpr const char* loadPlace = "Plugin::LuaModule::loadModule";

// The slot's type is taken on trust: the lookup yields a bare address, so a signature in the
// header that differs from the library's goes unnoticed until the call.
template <typename F> void bind(void* handle, F& slot, const char* name)
{
    // Clears any older error, so that the text read after a failed lookup belongs to this one.
    dlerror();
    void* address = dlsym(handle, name);
    if (!address) {
        const char* text = dlerror();
        throw System::Exception::fromCode("dlsym", loadPlace, 0, text ? text : name);
    }
    static_assert(sizeof(F) == sizeof(void*));
    // Copies the address bit by bit, because standard C++ does not guarantee a cast from an object
    // pointer to a function pointer; the assertion ensures that both have the same size.
    std::memcpy(&slot, &address, sizeof slot);
}

} // namespace

LuaModule::~LuaModule()
{
    // A destructor is noexcept by default, so an exception from freeModule that got past here
    // would end the program.
    try {
        freeModule();
    } catch (const std::exception&) {
        // Shut-down: the error line is already logged and nothing can take the failure.
    }
}

void LuaModule::loadModule(const std::wstring& library)
{
    // The name is not compared: while one library is open, a request for another leaves the first
    // in place.
    if (handle_)
        return;
    System::Log::info(loadPlace, L"load script module [%ls]", library.c_str());
    const std::string name = System::toNarrow(library);
    dlerror();
    // RTLD_NOW makes unresolved functions fail here instead of at a first call in mid-script.
    // RTLD_LOCAL keeps the symbols out of the global scope, since both engines export the same
    // names.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* text = dlerror();
        throw System::Exception::fromCode("dlopen", loadPlace, 0, text);
    }
    // Set before binding, because the lookups use the handle and freeModule needs it to undo a
    // partial load.
    handle_ = handle;
    try {
        bindEntryPoints();
    } catch (...) {
        freeModule();
        throw;
    }
}

void LuaModule::bindEntryPoints()
{
    bind(handle_, luaL_checknumber, "luaL_checknumber");
    bind(handle_, luaL_checkinteger, "luaL_checkinteger");
    bind(handle_, luaL_checklstring, "luaL_checklstring");
    bind(handle_, lua_pcall, "lua_pcall");
    bind(handle_, lua_tolstring, "lua_tolstring");
    bind(handle_, luaL_loadstring, "luaL_loadstring");
    bind(handle_, lua_settop, "lua_settop");
    bind(handle_, luaL_register, "luaL_register");
    bind(handle_, luaL_openlibs, "luaL_openlibs");
    bind(handle_, luaL_newstate, "luaL_newstate");
    bind(handle_, lua_close, "lua_close");
    bind(handle_, lua_pushnumber, "lua_pushnumber");
    bind(handle_, lua_setfield, "lua_setfield");
    bind(handle_, lua_pushnil, "lua_pushnil");
    bind(handle_, lua_getfield, "lua_getfield");
    bind(handle_, lua_tonumber, "lua_tonumber");
    bind(handle_, lua_tointeger, "lua_tointeger");
    bind(handle_, lua_pushinteger, "lua_pushinteger");
    bind(handle_, lua_gettop, "lua_gettop");
    bind(handle_, lua_createtable, "lua_createtable");
    bind(handle_, lua_pushboolean, "lua_pushboolean");
    bind(handle_, lua_isnumber, "lua_isnumber");
    bind(handle_, lua_isstring, "lua_isstring");
    bind(handle_, lua_sethook, "lua_sethook");
    bind(handle_, luaL_error, "luaL_error");
    bind(handle_, lua_settable, "lua_settable");
    bind(handle_, lua_type, "lua_type");
    bind(handle_, lua_gettable, "lua_gettable");
    bind(handle_, lua_pushstring, "lua_pushstring");
    bind(handle_, lua_pushlightuserdata, "lua_pushlightuserdata");
    bind(handle_, lua_touserdata, "lua_touserdata");
    bind(handle_, lua_toboolean, "lua_toboolean");
    bind(handle_, lua_isuserdata, "lua_isuserdata");
    bind(handle_, lua_newuserdata, "lua_newuserdata");
    bind(handle_, lua_next, "lua_next");
    bind(handle_, lua_objlen, "lua_objlen");
    bind(handle_, lua_rawget, "lua_rawget");
    bind(handle_, lua_rawgeti, "lua_rawgeti");
    bind(handle_, lua_rawseti, "lua_rawseti");
    bind(handle_, luaopen_base, "luaopen_base");
    bind(handle_, luaopen_math, "luaopen_math");
    bind(handle_, luaopen_string, "luaopen_string");
    bind(handle_, luaopen_table, "luaopen_table");
    bind(handle_, lua_pushcclosure, "lua_pushcclosure");
    bind(handle_, lua_call, "lua_call");
    bind(handle_, lua_pushvalue, "lua_pushvalue");
    bind(handle_, lua_pushlstring, "lua_pushlstring");
    bind(handle_, lua_getallocf, "lua_getallocf");
    bind(handle_, lua_setallocf, "lua_setallocf");
    bind(handle_, lua_gc, "lua_gc");
    bind(handle_, lua_replace, "lua_replace");
    bind(handle_, lua_insert, "lua_insert");
    bind(handle_, lua_checkstack, "lua_checkstack");
    bind(handle_, lua_error, "lua_error");
    bind(handle_, lua_load, "lua_load");
    // Looked up without bind, since a missing name is no error here: the pointer becomes null,
    // which RunBudget::install tests before calling.
    void* setMode = dlsym(handle_, "luaJIT_setmode");
    std::memcpy(&luaJIT_setmode, &setMode, sizeof setMode);
}

void LuaModule::freeModule()
{
    if (!handle_)
        return;
    System::Log::info("Plugin::LuaModule::freeModule", "free script module");
    // When closing fails, the handle stays set and the module still counts as loaded.
    if (dlclose(handle_) != 0)
        throw System::Exception::fromCode("dlclose", "Plugin::LuaModule::freeModule", 0, dlerror());
    handle_ = nullptr;
    // The other pointers keep their old addresses, so none may be called until a new load has
    // filled them.
    luaJIT_setmode = nullptr;
}

} // namespace Plugin
