// Numbers typed into dialogs and shown in them: always the C locale, whatever the
// user's locale says, and a value that is not finite is no number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Dialog {

class NumberText {
public:
    // The whole text (blanks at both ends allowed, a leading '+' too) as a finite double.
    static std::optional<double> parseDouble(const std::wstring& text);
    // The whole text as a base-10 integer that fits 32 bits.
    static std::optional<int32_t> parseInt(const std::wstring& text);
    // "%f" with trailing zeros and a trailing point removed ("12.5", "3", "10.01").
    static std::wstring formatDouble(double value);
};

} // namespace Dialog
