/*
 * Converts text between UTF-8, wide and UTF-16 forms and offers formatting, splitting and trimming
 * on top. UTF-8 input passes through one decoder, which the conversion to wide text and the
 * validity check share, and wide text is written back by one encoder. The UTF-16 pair works on
 * surrogates directly. Time codes are first split into integer parts and then printed by
 * formatString, which switches the calling thread's locale for the length of the call. Malformed
 * text is replaced rather than reported, so only isValidUtf8 tells a caller about it.
 */
#include "foundation/StringHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <locale.h>
#include <regex>

namespace System {

namespace {

constexpr char32_t replacement = 0xFFFD;

bool isValidCodePoint(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Decodes one UTF-8 sequence starting at p (end exclusive); advances p. A malformed
// sequence yields U+FFFD, clears valid and consumes its maximal valid prefix (at least one byte).
char32_t decodeUtf8(const unsigned char*& p, const unsigned char* end, bool& valid)
{
    // One byte is always consumed here, so callers looping until end make progress even on
    // garbage; p must be below end on entry.
    unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int extra;
    char32_t c;
    // The smallest value that needs this sequence length; anything below it is an overlong form.
    // The bytes C0 80 decode to 0, below 0x80, and are rejected.
    char32_t minimum;
    if ((b & 0xE0) == 0xC0) {
        extra = 1, c = b & 0x1F, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2, c = b & 0x0F, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3, c = b & 0x07, minimum = 0x10000;
    } else {
        valid = false;
        return replacement;
    }
    for (int i = 0; i < extra; ++i) {
        // The offending byte is not consumed, so the next call starts on it: E2 41 gives U+FFFD
        // and then 'A'.
        if (p == end || (*p & 0xC0) != 0x80) {
            valid = false;
            return replacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        c = (c << 6) | (*p++ & 0x3F);
    }
    if (c < minimum || !isValidCodePoint(c)) {
        valid = false;
        return replacement;
    }
    return c;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (!isValidCodePoint(c))
        c = replacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // The lead byte takes the bits above the low six, and the next byte takes those six:
        // U+00E9 becomes C3 A9.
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
    // The byte count is an upper bound, since each decoded sequence uses at least one byte and
    // gives one character.
    out.reserve(text.size());
    auto p = reinterpret_cast<const unsigned char*>(text.data());
    auto end = p + text.size();
    bool valid = true;
    while (p < end)
        out += static_cast<wchar_t>(decodeUtf8(p, end, valid));
    return out;
}

bool isValidUtf8(std::string_view text)
{
    auto p = reinterpret_cast<const unsigned char*>(text.data());
    auto end = p + text.size();
    bool valid = true;
    // Stops at the first malformed sequence; an empty text counts as valid.
    while (p < end && valid)
        decodeUtf8(p, end, valid);
    return valid;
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
            // The 20 bits left after the subtraction are shared by two surrogates: U+1F600 leaves
            // 0xF600, giving D83D and DE00.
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
        // A high surrogate counts only with a low one right after it. The bounds test comes first,
        // so a high surrogate ending the text is not read past and becomes U+FFFD below.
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

namespace System {

namespace {

// Numbers in the C locale; characters of "%s" arguments read as UTF-8.
locale_t formattingLocale()
{
    // Built once, on first use, and kept for the rest of the process.
    static locale_t locale = [] {
        locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", c);
        // On success newlocale has taken over c as its base, so c must not be used again; on
        // failure c is still intact and serves as the fallback.
        return utf8 ? utf8 : c;
    }();
    return locale;
}

// Sets the formatting locale for the calling thread while it lives.
class FormattingLocale {
public:
    // uselocale affects the calling thread only and returns the locale that was in force, so
    // nested uses unwind correctly.
    FormattingLocale()
        : previous_(uselocale(formattingLocale()))
    {
    }
    ~FormattingLocale() { uselocale(previous_); }
    FormattingLocale(const FormattingLocale&) = delete;
    FormattingLocale& operator=(const FormattingLocale&) = delete;

private:
    locale_t previous_;
};

constexpr size_t formatLimit = 1023;
// Counts the sign too. At the clamp of 1e15 seconds the twelve-digit hours and ":46" already fill
// it.
constexpr size_t timeCodeLimit = 15;

// Sign, hours, minutes, seconds and hundredths of a time in seconds.
struct TimeParts {
    const wchar_t* sign;
    long long hours;
    int minutes;
    int seconds;
    int hundredths;
};

// 3661.5 gives 1 hour, 1 minute, 1 second and 50 hundredths. The sign is kept apart from the
// numbers, so -0.5 still shows its minus although hours is 0.
TimeParts splitTime(double value)
{
    TimeParts parts { value < 0 ? L"-" : L"", 0, 0, 0, 0 };
    double a = std::fabs(value);
    // Out-of-range values (and NaN) would make the integer conversions undefined.
    if (!(a < 1e15))
        a = std::isnan(a) ? 0.0 : 1e15;
    long long s = static_cast<long long>(a);
    parts.hours = s / 3600;
    parts.minutes = static_cast<int>(s % 3600 / 60);
    parts.seconds = static_cast<int>(s % 60);
    // Truncates, so 1.999 gives 99 and never carries into the seconds. The clamp keeps the product
    // at 1e17 or less, which fits a long long.
    parts.hundredths = static_cast<int>(static_cast<long long>(a * 100) % 100);
    return parts;
}

// "a,,b" gives "a", "" and "b". An empty text gives one empty piece, so the result is never empty.
template <typename Text> std::vector<Text> splitAt(const Text& text, typename Text::value_type separator)
{
    std::vector<Text> pieces;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        if (end == Text::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

std::wstring formatString(const wchar_t* format, ...)
{
    if (!format)
        return {};
    FormattingLocale locale;
    // Formatting into a growing stream gives the whole text, which is then cut, so that
    // an overlong result is shortened instead of lost.
    wchar_t* buffer = nullptr;
    size_t length = 0;
    FILE* stream = open_wmemstream(&buffer, &length);
    if (!stream)
        return {};
    va_list args;
    va_start(args, format);
    int n = std::vfwprintf(stream, format, args);
    va_end(args);
    // The stream must be closed before buffer and length are read, because only a flush or close
    // brings them up to date.
    std::fclose(stream);
    std::wstring result;
    if (n >= 0 && buffer)
        result.assign(buffer, std::min(length, formatLimit));
    // The stream's buffer belongs to the caller, also when formatting failed and the result stays
    // empty.
    std::free(buffer);
    return result;
}

std::wstring formatTimeCode(double seconds)
{
    TimeParts t = splitTime(seconds);
    return formatString(L"%ls%02lld:%02d:%02d.%02d", t.sign, t.hours, t.minutes, t.seconds, t.hundredths)
        .substr(0, timeCodeLimit);
}

std::wstring formatTimeCodeSeconds(double seconds)
{
    TimeParts t = splitTime(seconds);
    return formatString(L"%ls%02lld:%02d:%02d", t.sign, t.hours, t.minutes, t.seconds).substr(0, timeCodeLimit);
}

void trimSpaces(std::wstring& text)
{
    size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos) {
        text.clear();
        return;
    }
    size_t last = text.find_last_not_of(L' ');
    text = text.substr(first, last - first + 1);
}

std::vector<std::wstring> splitString(const std::wstring& text, wchar_t separator) { return splitAt(text, separator); }

std::vector<std::string> splitText(const std::string& text, char separator) { return splitAt(text, separator); }

// An initial of "a" with the range "b", "c" and ',' gives "a,b,c"; an empty range gives initial
// alone.
std::wstring joinStrings(std::span<const std::wstring> range, std::wstring_view initial, wchar_t separator)
{
    std::wstring result(initial);
    for (const auto& element : range) {
        result += separator;
        result += element;
    }
    return result;
}

void trimTrailingZeros(std::string& text)
{
    if (text.find('.') == std::string::npos)
        return;
    // The '.' found above stops the search, so zeros before it survive: "100.00" becomes "100."
    // and then "100".
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
}

void expandBraces(std::wstring& text, const std::function<const wchar_t*(const std::wstring& name)>& replace)
{
    static const std::wregex placeholder(L"\\{(.+?)\\}");
    // Matches are taken from a copy because text changes during the loop, which would invalidate
    // the regex iterators.
    const std::wstring source = text;
    for (std::wsregex_iterator it(source.begin(), source.end(), placeholder), end; it != end; ++it) {
        const std::wstring whole = it->str(0);
        const wchar_t* value = replace(it->str(1));
        const std::wstring replacement = value ? value : L"";
        // Replaces every occurrence at once and resumes after the inserted value, so a value
        // containing its own placeholder cannot loop forever.
        for (size_t position = text.find(whole); position != std::wstring::npos;
             position = text.find(whole, position + replacement.size()))
            text.replace(position, whole.size(), replacement);
    }
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

const char* skipTo(const char* text, char c)
{
    while (static_cast<unsigned char>(*text) >= 0x20 && *text != c)
        ++text;
    // A control character may itself be c: the loop halts on it and the result is the position
    // after it. NUL is excluded, so the result never passes the terminator.
    return *text == c && c != '\0' ? text + 1 : text;
}

} // namespace System
