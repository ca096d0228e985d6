// The host side of MODULE_CALL_PARAM. Module functions run under the script lock, so the
// one process-wide call state needs no protection of its own.
#include "plugin/ScriptModuleBridge.h"

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/StringHelper.h"
#include "script/LuaModule.h"
#include "script/ScriptFunctions.h"
#include "script/ScriptGuard.h"
#include "script/ScriptPluginInstance.h"

namespace Plugin {

namespace {

// Lets scripts call native functions through Lua closures. pushModule builds a table whose fields
// are callEntry closures, each carrying its function entry as an upvalue. A call goes from
// callEntry to runEntry, which sets up the shared call state and hands param to the native
// function; the callbacks in param then read arguments and push results through that state. The
// pushed values stay on the Lua stack, and their count goes back to Lua as the closure's return
// value.
constexpr int firstUpvalue = Lua::globalsIndex - 1;

// Plain data, no destructor: an engine error raised by a push of the module's unwinds past it.
struct CallState {
    lua_State* L = nullptr;
    LuaModule* lua = nullptr;
    // The stack height on entry. Results pushed later lie above it, so they cannot be read as
    // arguments.
    int arguments = 0;
    int results = 0;
    char error[1024] = {}; // the module's message; empty when it set none
};
CallState call;

// Modules count arguments from 0 and Lua counts stack positions from 1, hence the i + 1 in the
// readers. With two arguments, 0 and 1 are valid and 2 gives the reader's zero value.
bool valid(int32_t index) { return call.L && index >= 0 && index < call.arguments; }

int32_t paramNum() { return call.arguments; }
int32_t paramInt(int32_t i) { return valid(i) ? static_cast<int32_t>(call.lua->lua_tointeger(call.L, i + 1)) : 0; }
double paramDouble(int32_t i) { return valid(i) ? call.lua->lua_tonumber(call.L, i + 1) : 0.0; }
const char* paramString(int32_t i) { return valid(i) ? call.lua->lua_tolstring(call.L, i + 1, nullptr) : nullptr; }
void* paramData(int32_t i) { return valid(i) ? call.lua->lua_touserdata(call.L, i + 1) : nullptr; }
bool paramBoolean(int32_t i) { return valid(i) && call.lua->lua_toboolean(call.L, i + 1) != 0; }

// A field or element pushed, read and popped again.
template <typename T, typename Read> T field(int32_t i, const char* key, Read read, T none)
{
    // Indexing a value such as nil would raise a Lua error, so anything but a table gives none.
    if (!valid(i) || call.lua->lua_type(call.L, i + 1) != Lua::typeTable)
        return none;
    call.lua->lua_getfield(call.L, i + 1, key);
    const T value = read(-1);
    // Setting the top to -2 pops one value, which keeps the results pushed so far next to each
    // other on the stack.
    call.lua->lua_settop(call.L, -2);
    return value;
}
template <typename T, typename Read> T element(int32_t i, int32_t key, Read read, T none)
{
    if (!valid(i) || call.lua->lua_type(call.L, i + 1) != Lua::typeTable)
        return none;
    // Element 0 for the module is element 1 in Lua. A missing element reads as nil, which converts
    // to 0, null or false.
    call.lua->lua_rawgeti(call.L, i + 1, key + 1);
    const T value = read(-1);
    call.lua->lua_settop(call.L, -2);
    return value;
}
auto readInt = [](int at) { return static_cast<int32_t>(call.lua->lua_tointeger(call.L, at)); };
auto readDouble = [](int at) { return call.lua->lua_tonumber(call.L, at); };
auto readString = [](int at) { return call.lua->lua_tolstring(call.L, at, nullptr); };
auto readBoolean = [](int at) { return call.lua->lua_toboolean(call.L, at) != 0; };

int32_t tableInt(int32_t i, const char* key) { return field<int32_t>(i, key, readInt, 0); }
double tableDouble(int32_t i, const char* key) { return field<double>(i, key, readDouble, 0.0); }
const char* tableString(int32_t i, const char* key) { return field<const char*>(i, key, readString, nullptr); }
bool tableBoolean(int32_t i, const char* key) { return field<bool>(i, key, readBoolean, false); }
int32_t arrayNum(int32_t i)
{
    return valid(i) && call.lua->lua_type(call.L, i + 1) == Lua::typeTable
        ? static_cast<int32_t>(call.lua->lua_objlen(call.L, i + 1))
        : 0;
}
int32_t arrayInt(int32_t i, int32_t key) { return element<int32_t>(i, key, readInt, 0); }
double arrayDouble(int32_t i, int32_t key) { return element<double>(i, key, readDouble, 0.0); }
const char* arrayString(int32_t i, int32_t key) { return element<const char*>(i, key, readString, nullptr); }

// Each push function leaves its value on the stack and counts it; Lua takes that many values from
// the top, in the order they were pushed.
void pushInt(int32_t v)
{
    call.lua->lua_pushinteger(call.L, v);
    ++call.results;
}
void pushDouble(double v)
{
    call.lua->lua_pushnumber(call.L, v);
    ++call.results;
}
void pushString(const char* v)
{
    call.lua->lua_pushstring(call.L, v);
    ++call.results;
}
void pushData(void* v)
{
    call.lua->lua_pushlightuserdata(call.L, v);
    ++call.results;
}
void pushBoolean(bool v)
{
    call.lua->lua_pushboolean(call.L, v ? 1 : 0);
    ++call.results;
}
// push must be one of the raw lambdas below, not pushInt or its like: a value inside the table
// must not add to results, as the whole table counts once. Null keys or values give an empty
// table.
template <typename T, typename Push> void pushTable(const char** keys, T* values, int32_t num, Push push)
{
    call.lua->lua_createtable(call.L, 0, 0);
    for (int32_t i = 0; keys && values && i < num; ++i) {
        push(values[i]);
        // The value lies on top of the table, so the table is at -2; setting the field pops the
        // value and leaves the table on top for the next round.
        call.lua->lua_setfield(call.L, -2, keys[i]);
    }
    ++call.results;
}
template <typename T, typename Push> void pushArray(T* values, int32_t num, Push push)
{
    call.lua->lua_createtable(call.L, 0, 0);
    // Starts at 1 so that values[0] becomes Lua's element 1.
    for (int32_t i = 1; values && i <= num; ++i) {
        push(values[i - 1]);
        call.lua->lua_rawseti(call.L, -2, i);
    }
    ++call.results;
}
auto rawInt = [](int32_t v) { call.lua->lua_pushinteger(call.L, v); };
auto rawDouble = [](double v) { call.lua->lua_pushnumber(call.L, v); };
auto rawString = [](const char* v) { call.lua->lua_pushstring(call.L, v); };

void tableIntPush(const char** k, int32_t* v, int32_t n) { pushTable(k, v, n, rawInt); }
void tableDoublePush(const char** k, double* v, int32_t n) { pushTable(k, v, n, rawDouble); }
void tableStringPush(const char** k, const char** v, int32_t n) { pushTable(k, v, n, rawString); }
void arrayIntPush(int32_t* v, int32_t n) { pushArray(v, n, rawInt); }
void arrayDoublePush(double* v, int32_t n) { pushArray(v, n, rawDouble); }
void arrayStringPush(const char** v, int32_t n) { pushArray(v, n, rawString); }
// Longer messages are cut to 1023 bytes. A null or empty message clears the error, so the call
// then counts as successful.
void setError(const char* message) { std::snprintf(call.error, sizeof call.error, "%s", message ? message : ""); }

// Filled by position: the order must match the fields of MODULE_CALL_PARAM. Swapping two functions
// of the same signature would still compile and give modules the wrong one.
MODULE_CALL_PARAM param = { paramNum, paramInt, paramDouble, paramString, paramData, tableInt, tableDouble, tableString,
    arrayNum, arrayInt, arrayDouble, arrayString, pushInt, pushDouble, pushString, pushData, tableIntPush,
    tableDoublePush, tableStringPush, arrayIntPush, arrayDoublePush, arrayStringPush, setError, paramBoolean,
    pushBoolean, tableBoolean };

// Runs one module function; returns its result count, or -1 with the module's message.
int runEntry(lua_State* L, LuaModule* lua, const SCRIPT_MODULE_FUNCTION* entry, char* message, size_t size)
{
    // Calls can nest: reading a table field may run an __index metamethod that calls another
    // module function. The outer state is put back afterwards.
    const CallState outer = call;
    call = { L, lua, lua->lua_gettop(L), 0, {} };
    entry->func(&param);
    // An error message wins over any results already pushed.
    const int results = call.error[0] ? -1 : call.results;
    // Copied out now, because restoring the outer state overwrites call.error.
    if (results < 0)
        std::snprintf(message, size, "%s", call.error);
    call = outer;
    return results;
}

// The closure behind every field of a module table; its upvalue is the entry. Nothing
// with a destructor may live here: errors leave through the engine's unwinding.
int callEntry(lua_State* L)
{
    LuaModule* lua = ScriptPluginInstance::currentModule();
    if (!lua)
        return 0;
    const auto* entry = static_cast<const SCRIPT_MODULE_FUNCTION*>(lua->lua_touserdata(L, firstUpvalue));
    // pushModule also makes a field for an entry without a function; the error comes only when a
    // script calls it.
    if (!entry || !entry->func)
        return lua->luaL_error(L, "undefine function");
    char message[1024] = {};
    const int results = runEntry(L, lua, entry, message, sizeof message);
    // The message goes in as an argument, not as the format, so a percent sign in it is harmless
    // to the formatting. luaL_error does not return here.
    if (results < 0)
        return lua->luaL_error(L, "%s", message);
    return results;
}

} // namespace

int ScriptModuleBridge::pushModule(LuaModule& lua, lua_State* L, const char* name)
{
    // The table is built in a protected call, its field names made before: it may not fit
    // in the script's memory while the names live.
    ScriptGuard::ProtectedPush result(lua, L);
    const ScriptModule* module = modules_.find(System::toWide(name));
    if (!module)
        throw ScriptFunctions::ScriptError("module not found");
    const auto& functions = module->functions();
    std::vector<std::string> names;
    for (const SCRIPT_MODULE_FUNCTION& entry : functions)
        names.push_back(System::toNarrow(entry.name));
    result.push(0, 1, [&](LuaModule& engine, lua_State* state) {
        engine.lua_createtable(state, 0, 0);
        for (size_t i = 0; i < names.size(); ++i) {
            // The closure keeps the address of the entry inside the module's own vector, so that
            // vector must not change and the module must stay registered while scripts can call
            // it.
            engine.lua_pushlightuserdata(state, const_cast<SCRIPT_MODULE_FUNCTION*>(&functions[i]));
            // Takes the pointer off the stack as the closure's one upvalue, which callEntry reads
            // at firstUpvalue.
            engine.lua_pushcclosure(state, callEntry, 1);
            engine.lua_setfield(state, -2, names[i].c_str());
        }
    });
    return 1;
}

} // namespace Plugin
