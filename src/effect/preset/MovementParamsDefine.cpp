// Movement parameter presets: the values parsed from their text.
#include "effect/preset/MovementParamsDefine.h"

#include <string>

namespace Effect {

namespace {

// The standard conversion: a piece without a number (an empty one too) throws.
double parseNumber(const std::string& piece) { return std::stod(piece); }

} // namespace

MovementParamsDefine::MovementParamsDefine(const std::wstring& name, const std::string& text, int order)
    : MenuDefineBase("Params", name, order, L"", true)
    , name(name)
{
    if (text.empty())
        return;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        values.push_back(
            parseNumber(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
}

} // namespace Effect
