// Walking a script's text line by line: a line ends at LF, CR or CR LF.
#pragma once

#include <cstddef>
#include <string_view>

namespace Effect::ScriptLines {

// Where the line starting at `at` ends: its CR or LF, or the end of the text.
inline size_t lineEnd(std::string_view text, size_t at)
{
    const size_t end = text.find_first_of("\r\n", at);
    return end == std::string_view::npos ? text.size() : end;
}

// Where the line after the one ending at `end` (as lineEnd gives it) starts; past the text
// when there is none.
inline size_t nextLineStart(std::string_view text, size_t end)
{
    if (end >= text.size())
        return text.size() + 1;
    size_t next = end + 1;
    if (text[end] == '\r' && next < text.size() && text[next] == '\n')
        ++next;
    return next;
}

} // namespace Effect::ScriptLines
