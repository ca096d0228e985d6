#include "foundation/StringHelper.h"

#include <cstring>

namespace System {

namespace {

constexpr char32_t replacement = 0xFFFD;

bool isValidCodePoint(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Decodes one UTF-8 sequence starting at p (end exclusive); advances p.
// A malformed sequence yields U+FFFD and consumes its maximal valid prefix (at least one byte).
char32_t decodeUtf8(const unsigned char*& p, const unsigned char* end)
{
    unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int extra;
    char32_t c;
    char32_t minimum;
    if ((b & 0xE0) == 0xC0) {
        extra = 1, c = b & 0x1F, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2, c = b & 0x0F, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3, c = b & 0x07, minimum = 0x10000;
    } else {
        return replacement;
    }
    for (int i = 0; i < extra; ++i) {
        if (p == end || (*p & 0xC0) != 0x80)
            return replacement;
        c = (c << 6) | (*p++ & 0x3F);
    }
    if (c < minimum || !isValidCodePoint(c))
        return replacement;
    return c;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (!isValidCodePoint(c))
        c = replacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

void toWide(const char* text, std::wstring& out)
{
    out.clear();
    if (!text)
        return;
    out = toWide(std::string_view(text));
}

std::wstring toWide(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    auto p = reinterpret_cast<const unsigned char*>(text.data());
    auto end = p + text.size();
    while (p < end)
        out += static_cast<wchar_t>(decodeUtf8(p, end));
    return out;
}

void toNarrow(const wchar_t* text, std::string& out)
{
    out.clear();
    if (!text)
        return;
    out = toNarrow(std::wstring_view(text));
}

std::string toNarrow(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text)
        appendUtf8(out, static_cast<char32_t>(w));
    return out;
}

std::u16string toUtf16(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        char32_t c = static_cast<char32_t>(w);
        if (!isValidCodePoint(c))
            c = replacement;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::wstring fromUtf16(std::u16string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out += static_cast<wchar_t>(replacement);
        } else {
            out += static_cast<wchar_t>(u);
        }
    }
    return out;
}

} // namespace System
