// Number and hexadecimal readers and writers shared by the item classes' value texts
// (C locale whatever the process locale).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Effect::ItemText {

// Base-10 integer with the rules of the standard conversion: leading white space and a sign
// allowed, trailing characters ignored; no digits throws std::invalid_argument, a value
// outside 32 bits std::out_of_range.
int32_t parseDecimal(std::string_view text);
// The same, answering false instead of throwing.
bool tryParseDecimal(std::string_view text, int32_t& value);
std::string formatDecimal(int64_t value);

// Two lower-case hexadecimal digits.
void appendHexByte(std::string& out, uint8_t byte);

// A stored path with its leading path variable expanded, as file items keep it.
std::wstring expandPath(std::wstring path);

} // namespace Effect::ItemText
