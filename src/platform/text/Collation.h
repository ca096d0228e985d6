// Comparison of names as people sort them in the user's locale: case, width, kana type
// and symbols ignored, digit runs compared as numbers.
#pragma once

#include <string>

namespace Platform::Text {

class Collation {
public:
    // Negative, zero or positive, as a before, equal to or after b (UTF-32 texts).
    static int compareNames(const std::wstring& a, const std::wstring& b);
};

} // namespace Platform::Text
