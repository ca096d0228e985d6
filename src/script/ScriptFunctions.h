// Plugin::ScriptFunctions: the C functions scripts call, as the two tables registered in
// every state: additions to the globals, and the obj table.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "script/LuaApi.h"

namespace Platform::Gpu {
class Sampler;
}

namespace Plugin {

class ScriptFunctions {
public:
    static const Lua::Reg* globalTable();
    static const Lua::Reg* objectTable();

    // The shared sampler a script names: "clip", "clamp", "loop", "mirror" or "dot";
    // any other name is a script error.
    static std::shared_ptr<Platform::Gpu::Sampler> samplerNamed(const std::string& name);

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
