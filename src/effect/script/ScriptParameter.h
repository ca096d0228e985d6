// Effect::ScriptParameter: one parameter of a script effect as its run hands it to the
// script: the variable key and the value already taken from the effect's item.
#pragma once

#include <string>

namespace Effect {

struct ScriptParameter {
    enum class Kind {
        number, // a number; also selects and colours (R×65536+G×256+B)
        check, // a boolean
        checkInteger, // a boolean the prefix writes as 1 or 0
        text, // free text, escaped into a Lua string
        string, // text put in quotes unchanged
        raw, // Lua code; empty gives nil
        table, // the inside of a table constructor
        path, // a file path or figure name (backslashes doubled)
        nil, // a colour set to no colour
    };
    std::string key; // "@local name", "@name" or an obj field
    Kind kind = Kind::number;
    double number = 0;
    bool flag = false;
    std::string text; // UTF-8
};

} // namespace Effect
