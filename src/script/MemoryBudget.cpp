// The counting allocator. A state is used by one thread at a time (under the script lock),
// so its account needs no protection of its own.
#include "script/MemoryBudget.h"

#include <atomic>

#include "script/LuaModule.h"

namespace Plugin {

// What a state holds, and the allocator the engine gave it.
struct Account {
    Lua::Alloc original = nullptr;
    void* data = nullptr;
    std::size_t used = 0;
    bool armed = false;
};

namespace {

// A script state holds text and tables, and pixel arrays of images up to 8K (132 MB); a
// limit well above that keeps a runaway script from taking the machine while the cost of a
// single C call that fills it (copying half a gigabyte) stays far below the run budget.
std::atomic<std::size_t> limitBytes { std::size_t(512) << 20 };

bool fits(const Account& account, std::size_t bytes)
{
    const std::size_t limit = limitBytes.load();
    return account.used <= limit && bytes <= limit - account.used;
}

void* allocate(void* data, void* block, std::size_t oldSize, std::size_t size)
{
    auto* account = static_cast<Account*>(data);
    if (size > oldSize && account->armed && !fits(*account, size - oldSize))
        return nullptr;
    void* result = account->original(account->data, block, oldSize, size);
    if (result || size == 0)
        account->used = account->used - oldSize + size;
    return result;
}

Account* accountOf(LuaModule& lua, lua_State* L)
{
    void* data = nullptr;
    return lua.lua_getallocf(L, &data) == allocate ? static_cast<Account*>(data) : nullptr;
}

} // namespace

void MemoryBudget::setLimit(std::size_t bytes) { limitBytes = bytes; }

void MemoryBudget::install(LuaModule& lua, lua_State* L)
{
    if (accountOf(lua, L))
        return;
    auto* account = new Account;
    account->original = lua.lua_getallocf(L, &account->data);
    // The count is in kilobytes and the remainder in bytes.
    account->used
        = static_cast<std::size_t>(lua.lua_gc(L, 3, 0)) * 1024 + static_cast<std::size_t>(lua.lua_gc(L, 4, 0));
    lua.lua_setallocf(L, allocate, account);
}

void MemoryBudget::close(LuaModule& lua, lua_State* L)
{
    // The JIT engine releases its own allocator's arena only when it finds that allocator.
    Account* account = accountOf(lua, L);
    if (account)
        lua.lua_setallocf(L, account->original, account->data);
    lua.lua_close(L);
    delete account;
}

void MemoryBudget::reserve(LuaModule& lua, lua_State* L, std::size_t bytes)
{
    const Account* account = accountOf(lua, L);
    if (!account || !account->armed)
        return;
    if (fits(*account, bytes))
        return;
    lua.lua_gc(L, Lua::gcCollect, 0);
    if (!fits(*account, bytes))
        lua.luaL_error(L, "%s", refusedText);
}

MemoryBudget::Scope::Scope(LuaModule& lua, lua_State* L)
    : account_(accountOf(lua, L))
{
    if (!account_)
        return;
    previous_ = account_->armed;
    // The engines collect only when what they hold has grown by half or more since the
    // last cycle: a state that a run left more than half full is cleared of its garbage
    // first, or the next run would find no room that it could have had.
    if (!previous_ && !fits(*account_, limitBytes.load() / 2))
        lua.lua_gc(L, Lua::gcCollect, 0);
    account_->armed = true;
}

MemoryBudget::Scope::~Scope()
{
    if (account_)
        account_->armed = previous_;
}

} // namespace Plugin
