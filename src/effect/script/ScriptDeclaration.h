// Effect::ScriptDeclaration: one parameter item a script declares by a directive line,
// as data: the script effect makes the item from it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Effect {

struct ScriptDeclaration {
    int type = 0; // the item's type code
    std::string key; // how the script reaches it
    std::wstring label;
    double value = 0, minimum = 0, maximum = 0; // a number item
    double step = 0.1;
    int64_t integer = 0; // check value, select default, colour 0xRRGGBB, data size
    std::wstring text; // text, string, font, figure
    std::vector<std::pair<int, std::wstring>> choices; // a select's (value, text), by value
    bool hidden = false; // a group that starts folded
};

} // namespace Effect
