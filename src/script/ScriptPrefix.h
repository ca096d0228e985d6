// Plugin::ScriptPrefix: the Lua assignments that hand a script effect's parameters to its
// chunk, written on one line in front of the script text.
#pragma once

#include <string>

#include "effect/script/ScriptParameter.h"

namespace Plugin {

class ScriptPrefix {
public:
    // "lhs=value;" for a parameter that goes into the prefix; empty for one that does not
    // (an obj field, or a kind that only at-sign keys hand over).
    static std::string assignment(const Effect::ScriptParameter& parameter);
    // A number as the prefix writes it: fixed with six decimals, whatever the locale.
    static std::string number(double value);
    // Text made safe inside double quotes: backslashes doubled, line breaks as \n, quotes escaped.
    static std::string escape(const std::string& text);
    // Whether the parameter is an obj field rather than a prefix assignment.
    static bool isField(const Effect::ScriptParameter& parameter);
};

} // namespace Plugin
