// Effect::ScriptResource: one script as the script host runs it: the name its log lines
// carry, the folder its modules are searched in, its text and the engine it asked for.
#pragma once

#include <string>

namespace Effect {

struct ScriptResource {
    std::wstring name; // source name of the script's log lines
    std::wstring folder; // the script's folder, without a trailing separator
    std::string text; // the script as UTF-8
    std::string engineKey; // empty: the default engine
    bool legacy = false; // registered from an old-format file (zoom and aspect as before)
};

} // namespace Effect
