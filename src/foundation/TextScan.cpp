/*
 * Stateless helpers that decode one hex digit, copy a double-NUL list and peel lines off a view.
 */
#include "foundation/TextScan.h"

#include <cwchar>

namespace System {

int hexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

std::wstring copyNulList(const wchar_t* list)
{
    std::wstring text;
    if (!list)
        return text;
    // Stepping past a NUL lands on the next text or the empty one ending the list: "ab\0c\0\0"
    // gives 5 characters.
    for (const wchar_t* p = list; *p; p += std::wcslen(p) + 1) {
        text += p;
        text.push_back(L'\0');
    }
    return text;
}

std::string_view takeLine(std::string_view& text)
{
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a '\n', end + 1 would wrap to 0 and leave text whole.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    return line;
}

} // namespace System
