// Text in the legacy "ANSI" code page of older files (CP932, Japanese Shift_JIS
// with the Windows extensions) to and from UTF-8 and wide text, through iconv.
#pragma once

#include <string>
#include <string_view>

namespace Platform::Os {

// Bytes that are not valid CP932 become U+FFFD, one per byte, and the conversion
// goes on after them. Returns false (errno set) only when iconv cannot convert at all.
bool ansiToUtf8(std::string_view ansi, std::string& utf8);
bool ansiToWide(std::string_view ansi, std::wstring& wide);

// Characters that CP932 cannot hold, and bytes that are not valid UTF-8, become '?'.
bool utf8ToAnsi(std::string_view utf8, std::string& ansi);
bool wideToAnsi(std::wstring_view wide, std::string& ansi);

} // namespace Platform::Os
