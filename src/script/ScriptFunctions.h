// Plugin::ScriptFunctions: the C functions scripts call, as the two tables registered in
// every state: additions to the globals, and the obj table.
#pragma once

#include <exception>

#include "script/LuaApi.h"

namespace Plugin {

class ScriptFunctions {
public:
    static const Lua::Reg* globalTable();
    static const Lua::Reg* objectTable();

    // A script-level error with a fixed text: ends the run with that text.
    class ScriptError : public std::exception {
    public:
        explicit ScriptError(const char* text)
            : text_(text)
        {
        }
        const char* what() const noexcept override { return text_; }

    private:
        const char* text_;
    };
};

} // namespace Plugin
