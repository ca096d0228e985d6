// Text helpers shared by the whole system: UTF-8 / wide / UTF-16 conversions,
// formatting, trimming, splitting and joining.
#pragma once

#include <string>
#include <string_view>

namespace System {

// UTF-8 to wide text (one wchar_t per code point). Invalid sequences become U+FFFD;
// an empty input gives an empty string.
void toWide(const char* text, std::wstring& out);
std::wstring toWide(std::string_view text);

// Wide text to UTF-8. Lone surrogates and values outside Unicode become U+FFFD.
void toNarrow(const wchar_t* text, std::string& out);
std::string toNarrow(std::wstring_view text);

// Wide text to UTF-16 code units and back, for results that must match the
// UTF-16 encoding (hashes and seeds computed over text, indexes written to files).
std::u16string toUtf16(std::wstring_view text);
std::wstring fromUtf16(std::u16string_view text);

} // namespace System
