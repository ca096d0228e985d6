// The Lua 5.1 C interface as the script host sees it: only types and constants, since
// every function is reached through a loaded engine library at run time.
#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;
struct lua_Debug;

namespace Plugin::Lua {

using Number = double;
// Lua 5.1 integers are ptrdiff_t: 64 bits in this program.
using Integer = std::ptrdiff_t;
static_assert(sizeof(Integer) == 8);
using CFunction = int (*)(lua_State*);
using Hook = void (*)(lua_State*, lua_Debug*);
// The engine's allocator: frees when size is 0, else allocates or resizes.
using Alloc = void* (*)(void* data, void* block, std::size_t oldSize, std::size_t size);
// Hands the compiler the next piece of a chunk; null (or size 0) ends it.
using Reader = const char* (*)(lua_State*, void* data, std::size_t* size);

struct Reg {
    const char* name;
    CFunction func;
};

constexpr int globalsIndex = -10002;
// The upvalues of a C closure, from 1.
constexpr int upvalueIndex(int n) { return globalsIndex - n; }
constexpr int typeNil = 0;
constexpr int typeBoolean = 1;
constexpr int typeLightUserdata = 2;
constexpr int typeNumber = 3;
constexpr int typeString = 4;
constexpr int typeFunction = 6;
constexpr int typeTable = 5;
constexpr int typeUserdata = 7;
constexpr int typeThread = 8;
constexpr int maskCall = 1 << 0;
constexpr int maskCount = 1 << 3;
constexpr int gcCollect = 2;
constexpr int multipleResults = -1;

} // namespace Plugin::Lua
