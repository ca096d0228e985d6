// Plugin::ScriptErrorText: the SCRIPT log line of a failed run: the error text followed by
// the lines of the chunk around the line it names, so the user sees where it failed.
#pragma once

#include <string>

namespace Plugin {

class ScriptErrorText {
public:
    // message: the engine's error ("[string \"...\"]:LINE: text"); any other form is kept whole.
    static std::string format(const std::string& message, const std::string& chunk);
};

} // namespace Plugin
