// Effect::ScriptDirectives: what the "--" directive lines of a script declare: its
// parameter items, engine, label, information text and filter flag. Reading stops at
// the first directive that fails; what was read before it stays.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "effect/script/ScriptDeclaration.h"

namespace Effect {

class ScriptDirectives {
public:
    // checkEngine throws when the script service has no engine under the key.
    static ScriptDirectives parse(std::string_view text, const std::function<void(const std::string&)>& checkEngine);

    std::vector<ScriptDeclaration> declarations;
    std::optional<std::string> engineKey; // from "--script"
    std::optional<std::wstring> label; // from "--label"
    std::wstring information;
    bool filter = false;
    std::string error; // the failing directive's message; empty when all were read
};

} // namespace Effect
