// Small readers of stored text: hexadecimal digits, lines and lists of NUL-ended texts.
#pragma once

#include <string>
#include <string_view>

namespace System {

// Value of one hexadecimal digit (0-9, A-F, a-f), or -1 for any other character.
int hexDigit(wchar_t c);

// A list of texts each ended by a NUL, the list ended by an empty one (a file dialog's
// filter), copied into one string whose own terminator ends the list; empty for null.
std::wstring copyNulList(const wchar_t* list);

// The first line of text without its line break ("\n", "\r\n"), taken off text.
std::string_view takeLine(std::string_view& text);

} // namespace System
