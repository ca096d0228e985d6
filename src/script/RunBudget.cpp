// The run-time check of script runs. All of this runs under the script lock, so the
// deadline of the running script needs no protection of its own.
#include "script/RunBudget.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "script/LuaModule.h"

namespace Plugin {

namespace {

// Instructions between two looks at the clock: rare enough to cost nothing measurable,
// frequent enough that an endless loop ends within a millisecond of its deadline. The
// clock is looked at on every call as well: one call of a C function (a sort, a copy)
// can take long, and a loop of such calls runs few instructions.
constexpr int hookCount = 10000;
constexpr int hookMask = Lua::maskCount | Lua::maskCall;

// The stack a run leaves unused: an error raised at the deepest call still has room to
// unwind, and a C function may use a large frame between two calls.
constexpr std::size_t stackReserve = std::size_t(256) << 10;
// The stack one run may use: several hundred nested C calls (the plain engine stops at 200
// by itself). Error messages that grow at each level, as coroutine.wrap's do, stay small.
constexpr std::size_t runStack = std::size_t(256) << 10;

std::atomic<long long> limitMilliseconds { 5000 };
LuaModule* runningModule = nullptr;
RunBudget::Clock::time_point deadline = RunBudget::Clock::time_point::max();
bool timeUp = false;
std::uintptr_t stackFloor = 0;

// The lowest address a run on this thread may use on the stack (which grows downwards).
std::uintptr_t threadStackFloor()
{
    thread_local std::uintptr_t floor = [] {
        std::uintptr_t lowest = 0;
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) != 0)
            return lowest;
        void* address = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attributes, &address, &size) == 0 && address)
            lowest = reinterpret_cast<std::uintptr_t>(address) + std::min(stackReserve, size / 4);
        pthread_attr_destroy(&attributes);
        return lowest;
    }();
    return floor;
}

void checkBudget(lua_State* L, lua_Debug*);

[[noreturn]] void interrupt(lua_State* L)
{
    // No object with a destructor may live here: the error leaves by the engine's unwinding.
    timeUp = true;
    // From now on every instruction and call fails, so a script that catches the error
    // with pcall cannot go on either.
    runningModule->lua_sethook(L, checkBudget, hookMask, 1);
    runningModule->luaL_error(L, "%s", RunBudget::interruptedText().c_str());
    __builtin_unreachable();
}

// The size of the pieces handed to the compiler: it compiles a piece in well under a
// millisecond, and the clock is looked at between two.
constexpr std::size_t pieceSize = std::size_t(64) << 10;

struct Pieces {
    const char* next;
    std::size_t left;
    bool cut = false;
};

const char* nextPiece(lua_State*, void* data, std::size_t* size)
{
    auto& pieces = *static_cast<Pieces*>(data);
    *size = 0;
    if (pieces.left == 0)
        return nullptr;
    if (runningModule && (timeUp || RunBudget::Clock::now() >= deadline)) {
        pieces.cut = true;
        return nullptr;
    }
    *size = std::min(pieces.left, pieceSize);
    const char* piece = pieces.next;
    pieces.next += *size;
    pieces.left -= *size;
    return piece;
}

void checkBudget(lua_State* L, lua_Debug*)
{
    if (!runningModule)
        return;
    const char here = 0;
    if (reinterpret_cast<std::uintptr_t>(&here) < stackFloor)
        runningModule->luaL_error(L, "%s", RunBudget::stackText);
    if (timeUp || RunBudget::Clock::now() >= deadline)
        interrupt(L);
}

} // namespace

void RunBudget::setLimit(std::chrono::milliseconds limit) { limitMilliseconds = limit.count(); }

std::chrono::milliseconds RunBudget::limit() { return std::chrono::milliseconds(limitMilliseconds.load()); }

void RunBudget::install(LuaModule& module, lua_State* L)
{
    if (module.luaJIT_setmode)
        module.luaJIT_setmode(L, 0, 0); // the whole engine, off
    module.lua_sethook(L, checkBudget, hookMask, hookCount);
}

void RunBudget::check(lua_State* L)
{
    if (runningModule && (timeUp || Clock::now() >= deadline))
        interrupt(L);
}

bool RunBudget::expired() { return runningModule && timeUp; }

std::string RunBudget::interruptedText()
{
    return "script interrupted: it ran longer than " + std::to_string(limitMilliseconds.load()) + " ms";
}

int RunBudget::loadChunk(LuaModule& module, lua_State* L, const char* text, std::size_t size, const char* name)
{
    Pieces pieces { text, size };
    const int status = module.lua_load(L, nextPiece, &pieces, name);
    if (!pieces.cut)
        return status;
    // What the compiler made of the part it was given is no chunk of the script's.
    module.lua_settop(L, -2);
    module.lua_pushstring(L, interruptedText().c_str());
    return loadCut;
}

RunBudget::Scope::Scope(LuaModule& module, lua_State* L)
    : previousModule_(runningModule)
    , previousDeadline_(deadline)
    , previousExpired_(timeUp)
    , previousStackFloor_(stackFloor)
    , start_(Clock::now())
    , memory_(module, L)
{
    runningModule = &module;
    deadline = start_ + limit();
    timeUp = false;
    const char here = 0;
    const auto top = reinterpret_cast<std::uintptr_t>(&here);
    stackFloor = std::max(threadStackFloor(), top > runStack ? top - runStack : 0);
}

RunBudget::Scope::~Scope()
{
    runningModule = previousModule_;
    deadline = previousDeadline_;
    timeUp = previousExpired_;
    stackFloor = previousStackFloor_;
}

} // namespace Plugin
