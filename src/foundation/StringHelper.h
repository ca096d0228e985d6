// Text helpers shared by the whole system: UTF-8 / wide / UTF-16 conversions,
// formatting, trimming, splitting and joining.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace System {

// UTF-8 to wide text (one wchar_t per code point). Invalid sequences become U+FFFD;
// an empty input gives an empty string.
void toWide(const char* text, std::wstring& out);
std::wstring toWide(std::string_view text);
// Whether the text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view text);

// Wide text to UTF-8. Lone surrogates and values outside Unicode become U+FFFD.
void toNarrow(const wchar_t* text, std::string& out);
std::string toNarrow(std::wstring_view text);

// Wide text to UTF-16 code units and back, for results that must match the
// UTF-16 encoding (hashes and seeds computed over text, indexes written to files).
std::u16string toUtf16(std::wstring_view text);
std::wstring fromUtf16(std::u16string_view text);

// Wide printf into a string ("%ls" for a wide string argument, "%s" for a UTF-8 one),
// at most 1023 characters (longer results are cut). Numbers are always written in the
// C locale, whatever the process locale is.
std::wstring formatString(const wchar_t* format, ...);

// "[-]hh:mm:ss.cc" of a time in seconds: hundredths truncated, hours not wrapped,
// cut at 15 characters.
std::wstring formatTimeCode(double seconds);
// "[-]hh:mm:ss", likewise.
std::wstring formatTimeCodeSeconds(double seconds);

// Removes leading and trailing blanks (U+0020 only; tabs and line breaks stay).
void trimSpaces(std::wstring& text);

// Cuts at every separator, keeping empty pieces: n separators give n + 1 pieces.
std::vector<std::wstring> splitString(const std::wstring& text, wchar_t separator);
std::vector<std::string> splitText(const std::string& text, char separator);

// initial, then separator + element for every element. A list is joined as: its first
// element as initial and the rest as the range.
std::wstring joinStrings(std::span<const std::wstring> range, std::wstring_view initial, wchar_t separator);

// In a number text with a '.', removes the trailing zeros and then a trailing '.'
// ("1.500000" -> "1.5", "2.000" -> "2"); texts without '.' stay as they are.
void trimTrailingZeros(std::string& text);

// Replaces every "{name}" placeholder by what replace returns for the name (null counts
// as empty). Names hold at least one character and no line break.
void expandBraces(std::wstring& text, const std::function<const wchar_t*(const std::wstring& name)>& replace);

// True when text begins with prefix (an empty prefix always matches).
bool startsWith(std::string_view text, std::string_view prefix);

// Advances over bytes of at least 0x20 that are not c. Returns the position just after c
// when it stops on c, else the position of the control byte (NUL, tab, CR, LF, ...).
const char* skipTo(const char* text, char c);

} // namespace System
