// Letter case of Unicode characters, the same whatever the process locale is.
#pragma once

namespace Platform::Os {

// The lower-case form of a code point (itself when it has none).
char32_t lowerCase(char32_t c);

} // namespace Platform::Os
