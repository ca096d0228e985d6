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

    // Writes a parameter file of one line "params=v1,v2,…" (each value "%f" without its
    // trailing zeros), replacing the file whole or not at all. False when it fails.
    static bool saveMovementParamsFile(const std::wstring& path, const std::vector<double>& values);
    // The text of that file.
    static std::string formatParamsFile(const std::vector<double>& values);

    const std::wstring name;
    std::vector<double> values;
};

} // namespace Effect
