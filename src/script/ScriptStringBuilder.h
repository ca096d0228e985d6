// Plugin::ScriptStringBuilder: a string built in a block of the state's own memory (a
// userdata kept at a stack slot of the running C function). What it holds counts against
// the state's memory budget, and nothing of it outlives an error raised while building: it
// has no destructor, so the engine's unwinding may pass it.
#pragma once

#include <cstddef>

#include "script/LuaApi.h"

namespace Plugin {

class LuaModule;

class ScriptStringBuilder {
public:
    // Pushes a block of capacity bytes (raises "not enough memory" when it does not fit).
    ScriptStringBuilder(LuaModule& lua, lua_State* L, std::size_t capacity);

    void append(const char* text, std::size_t length);
    char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // For text written straight into data() (at most the capacity).
    void setSize(std::size_t size) { size_ = size; }
    // Pushes the string built; the block stays at its slot.
    void push() const;

private:
    LuaModule* lua_;
    lua_State* L_;
    int slot_;
    char* data_;
    std::size_t size_ = 0;
    std::size_t capacity_;
};

} // namespace Plugin
