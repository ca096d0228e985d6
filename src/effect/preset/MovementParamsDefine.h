// One movement parameter preset: a named list of numbers offered in the time-control
// pane's preset menu, with the user's label, order and visibility of its entry.
#pragma once

#include <string>
#include <vector>

#include "foundation/MenuDefineBase.h"

namespace Effect {

class MovementParamsDefine : public Menu::MenuDefineBase {
public:
    // values: numbers separated by ','; a piece that is not a number throws.
    MovementParamsDefine(const std::wstring& name, const std::string& values, int order);
    std::wstring getName() const override { return name; }

    const std::wstring name;
    std::vector<double> values;
};

} // namespace Effect
