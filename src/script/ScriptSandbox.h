// Plugin::ScriptSandbox: what scripts may not reach in a Lua state. Script text comes from
// project files too, which anybody may hand the user, so:
// - no state compiles precompiled chunks: the engines trust their own bytecode without any
//   check, and a crafted chunk reads and writes the program's memory at will;
// - no state compiles a text chunk so large that compiling it alone would outlast a run;
// - the restricted state (the one project text runs in: the script control's and the text
//   blocks') cannot read or run files;
// - no script can take the run budget's hook away (debug.sethook, jit.on) or reach what
//   the sandbox holds (upvalues, the registry, metatables of other types).
#pragma once

#include <cstddef>

#include "script/LuaApi.h"

namespace Plugin {

class LuaModule;

class ScriptSandbox {
public:
    static constexpr const char* refusedText = "binary chunks are refused";
    // The longest text chunk a state compiles: the engines parse some ten megabytes a
    // second, so a larger one would take much of a run's time in a single C call.
    static constexpr std::size_t chunkLimit = std::size_t(16) << 20;
    static constexpr const char* tooLargeText = "chunk too large";

    // Replaces the loaders and the debug table of a state whose libraries are open.
    static void seal(LuaModule& lua, lua_State* L, bool restricted);

    // True for a chunk an engine would read as bytecode (its first character, after an
    // optional byte-order mark and "#" line, is the bytecode signature's escape).
    static bool isBinaryChunk(const char* text, std::size_t length);
    // The same for the start of a file; false for a file that cannot be read.
    static bool isBinaryFile(const char* path);
};

} // namespace Plugin
