// Locale-free number parsing and printing for the dialogs.
#include "ui/dialogs/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <type_traits>

namespace Dialog {
namespace {

// The text without its blanks at both ends, as ASCII; nullopt when it holds anything
// beyond ASCII (no digit of ours is).
std::optional<std::string> asciiTrimmed(const std::wstring& text)
{
    size_t begin = text.find_first_not_of(L" \t\r\n\u3000");
    if (begin == std::wstring::npos)
        return std::string();
    size_t end = text.find_last_not_of(L" \t\r\n\u3000");
    std::string out;
    for (size_t i = begin; i <= end; ++i) {
        if (text[i] < 0 || text[i] > 0x7F)
            return std::nullopt;
        out.push_back(char(text[i]));
    }
    return out;
}

// The whole trimmed text as a number: a leading '+' allowed, nothing after the number,
// and a floating-point one finite.
template <class T> std::optional<T> parseWhole(const std::wstring& text)
{
    auto ascii = asciiTrimmed(text);
    if (!ascii || ascii->empty())
        return std::nullopt;
    const char* first = ascii->data();
    const char* last = first + ascii->size();
    if (*first == '+')
        ++first;
    T value = 0;
    std::from_chars_result read;
    if constexpr (std::is_floating_point_v<T>)
        read = std::from_chars(first, last, value, std::chars_format::general);
    else
        read = std::from_chars(first, last, value, 10);
    if (read.ec != std::errc() || read.ptr != last)
        return std::nullopt;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value))
            return std::nullopt;
    return value;
}

} // namespace

std::optional<double> NumberText::parseDouble(const std::wstring& text) { return parseWhole<double>(text); }

std::optional<int32_t> NumberText::parseInt(const std::wstring& text) { return parseWhole<int32_t>(text); }

std::wstring NumberText::formatDouble(double value)
{
    char buffer[512];
    // "%f" of the C library follows LC_NUMERIC; to_chars never does.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (error != std::errc())
        return L"0";
    std::string text(buffer, end);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        text = "0";
    return std::wstring(text.begin(), text.end());
}

} // namespace Dialog
