/*
 * Collects bytes in a Lua userdata whose stack slot keeps it from being collected, moves them to a
 * larger userdata when an append does not fit, and finally copies them into a Lua string.
 */
#include "script/ScriptStringBuilder.h"

#include <algorithm>
#include <cstring>

#include "script/LuaModule.h"

namespace Plugin {

ScriptStringBuilder::ScriptStringBuilder(LuaModule& lua, lua_State* L, std::size_t capacity)
    : lua_(&lua)
    , L_(L)
    , slot_(0)
    , data_(nullptr)
    , capacity_(std::max<std::size_t>(capacity, 64))
{
    data_ = static_cast<char*>(lua.lua_newuserdata(L, capacity_));
    slot_ = lua.lua_gettop(L);
}

void ScriptStringBuilder::append(const char* text, std::size_t length)
{
    if (length > capacity_ - size_) {
        // Doubling keeps the copies linear in the final size.
        const std::size_t capacity = std::max(capacity_ * 2, size_ + length);
        auto* grown = static_cast<char*>(lua_->lua_newuserdata(L_, capacity));
        std::memcpy(grown, data_, size_);
        // The old block stays referenced until its bytes are copied; this pops the new one into
        // its slot, leaving the stack height unchanged.
        lua_->lua_replace(L_, slot_);
        data_ = grown;
        capacity_ = capacity;
    }
    std::memcpy(data_ + size_, text, length);
    size_ += length;
}

void ScriptStringBuilder::push() const { lua_->lua_pushlstring(L_, data_, size_); }

} // namespace Plugin
