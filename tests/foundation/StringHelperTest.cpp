/*
 * Checks the text helpers: conversions between UTF-8, wide and UTF-16 text, printf-like
 * formatting, time codes, trimming, splitting, joining, brace expansion and scanning. Most tests
 * list inputs with their expected results in a local table and loop over it, so a new edge case is
 * a new row. The wide expectations hold a whole code point in one wchar_t, so they need a 32-bit
 * wchar_t. The tests share no objects; the one that changes the process locale puts it back before
 * it checks anything.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "foundation/StringHelper.h"

using namespace System;

TEST(Utf8Conversion, InvalidSequencesBecomeReplacementCharacters)
{
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    // Some literals are broken in two because a \x escape takes every hex digit that follows:
    // "\xFFb" would be one escape, not the byte 0xFF and a 'b'.
    const Case cases[] = {
        { "", L"" }, { "abc", L"abc" }, { "\xE6\x97\xA5\xE6\x9C\xAC", L"日本" },
        { "\xF0\x9F\x98\x80", L"\U0001F600" }, // beyond U+FFFF: one wide character
        { "a\xFF"
          "b",
            L"a\uFFFD"
            L"b" }, // a byte that starts nothing
        { "\xC3", L"\uFFFD" }, // cut off by the end
        { "\xE6\x97"
          "x",
            L"\uFFFD"
            L"x" }, // cut off by another character
        // One replacement for a whole sequence that decodes to something no character is.
        { "\xC0\xAF"
          "a",
            L"\uFFFD"
            L"a" }, // overlong form of '/'
        { "\xED\xA0\x80", L"\uFFFD" }, // an encoded surrogate
        { "\xF4\x90\x80\x80", L"\uFFFD" }, // beyond U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(toWide(c.utf8), c.wide) << testing::PrintToString(c.utf8);
    // Starts with old text so that a null input is seen to empty the output, not just leave it
    // alone.
    std::wstring out = L"old";
    toWide(nullptr, out);
    EXPECT_EQ(out, L"");
}

TEST(Utf8Conversion, WideToUtf8)
{
    struct Case {
        std::wstring wide;
        std::string utf8;
    };
    // The last two inputs are made by a cast because a \U escape may not name a surrogate or a
    // value above 10FFFF. Both come out as EF BF BD, the UTF-8 form of U+FFFD.
    const Case cases[] = {
        { L"", "" },
        { L"日本語", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E" },
        { L"\U0001F600", "\xF0\x9F\x98\x80" },
        { std::wstring(1, static_cast<wchar_t>(0xD800)), "\xEF\xBF\xBD" }, // a lone surrogate
        { std::wstring(1, static_cast<wchar_t>(0x110000)), "\xEF\xBF\xBD" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(toNarrow(c.wide), c.utf8);
}

TEST(Utf16Conversion, SurrogatePairsAndLoneHalves)
{
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, make the high half 0xD83D, and its
    // lower ten, 0x200, the low half 0xDE00.
    EXPECT_EQ(toUtf16(L"a\U0001F600"), (std::u16string { u'a', 0xD83D, 0xDE00 }));
    EXPECT_EQ(fromUtf16(std::u16string { u'a', 0xD83D, 0xDE00 }), L"a\U0001F600");
    struct Case {
        std::u16string utf16;
        std::wstring wide;
    };
    // Each half without its partner costs one U+FFFD, and the unit after it is still read by
    // itself, so the 'x' survives. U+FFFF is no surrogate and passes unchanged.
    const Case cases[] = {
        { { 0xD83D }, L"\uFFFD" }, // high half at the end
        { { 0xD83D, u'x' }, L"\uFFFDx" }, // high half before a plain unit
        { { 0xDE00, 0xD83D }, L"\uFFFD\uFFFD" }, // halves in the wrong order
        { { 0xFFFD, 0xFFFF }, L"\uFFFD\uFFFF" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromUtf16(c.utf16), c.wide);
    EXPECT_EQ(toUtf16(std::wstring(1, static_cast<wchar_t>(0xDC00))), std::u16string(1, 0xFFFD));
}

TEST(FormatString, FormatsAndCuts)
{
    // In the wide format %ls takes wide text and %s takes narrow UTF-8 text, which is converted on
    // the way.
    EXPECT_EQ(formatString(L"%d-%ls-%s", 42, L"wide", "\xE6\x97\xA5"), L"42-wide-日");
    EXPECT_EQ(formatString(L"%.3f", 1.5), L"1.500");
    // A result holds at most 1023 characters: 2000 are cut to that length, while exactly 1023 come
    // through whole.
    EXPECT_EQ(formatString(L"%ls", std::wstring(2000, L'x').c_str()), std::wstring(1023, L'x'));
    EXPECT_EQ(formatString(L"%ls", std::wstring(1023, L'y').c_str()).size(), 1023u);
    EXPECT_EQ(formatString(L""), L"");
    EXPECT_EQ(formatString(nullptr), L"");
}

TEST(FormatString, NumbersInTheCLocaleWhateverTheProcessLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer leads to.
    std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // German writes a decimal comma, so a formatter that followed the process locale would give
    // "1234,50". Both texts are made now and compared only after the locale is back.
    std::wstring number = formatString(L"%.2f %g", 1234.5, 0.25);
    std::wstring timeCode = formatTimeCode(1.5);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(number, L"1234.50 0.25");
    EXPECT_EQ(timeCode, L"00:00:01.50");
}

TEST(TimeCode, Texts)
{
    struct Case {
        double seconds;
        const wchar_t* timeCode;
        const wchar_t* secondsOnly;
    };
    // Fractions are cut, not rounded: 3725.257 seconds are 1 h, 2 min and 5.257 s, shown as 05.25,
    // and 0.999 stays below one second. The sign is kept even when every digit is zero, as for
    // -0.004. Hours grow past two digits and do not wrap at 24. For 1e12 the hours take nine
    // digits, so the 15 characters end after the seconds.
    const Case cases[] = {
        { -3725.257, L"-01:02:05.25", L"-01:02:05" }, { 0.999, L"00:00:00.99", L"00:00:00" },
        { 100 * 3600.0, L"100:00:00.00", L"100:00:00" }, { 0.0, L"00:00:00.00", L"00:00:00" },
        { 59.99, L"00:00:59.99", L"00:00:59" }, { 86400 + 61.5, L"24:01:01.50", L"24:01:01" },
        { -0.004, L"-00:00:00.00", L"-00:00:00" },
        { 1e12, L"277777777:46:40", L"277777777:46:40" }, // cut at 15 characters
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatTimeCode(c.seconds), c.timeCode) << c.seconds;
        EXPECT_EQ(formatTimeCodeSeconds(c.seconds), c.secondsOnly) << c.seconds;
    }
    // Values no time can have still give a text, never undefined behaviour.
    EXPECT_EQ(formatTimeCode(std::numeric_limits<double>::quiet_NaN()), L"00:00:00.00");
    // Only the length is fixed here, not the digits: the text fills the 15 characters and no more.
    EXPECT_EQ(formatTimeCode(std::numeric_limits<double>::infinity()).size(), 15u);
    EXPECT_EQ(formatTimeCodeSeconds(-1e300).front(), L'-');
}

TEST(TextPieces, TrimSpaces)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* trimmed;
    };
    // Only the space character is trimmed. A tab or line break at an end stops the trimming, so "
    // \r\n " loses just its outer spaces.
    const Case cases[] = {
        { L"  a b  ", L"a b" },
        { L"\ta\t", L"\ta\t" },
        { L" \r\n ", L"\r\n" },
        { L"    ", L"" },
        { L"", L"" },
        { L"x", L"x" },
    };
    for (const auto& c : cases) {
        std::wstring text = c.text;
        trimSpaces(text);
        EXPECT_EQ(text, c.trimmed);
    }
}

TEST(TextPieces, SplitKeepsEmptyPieces)
{
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> pieces;
    };
    // A text with n separators gives n + 1 pieces, so an empty text gives one empty piece and
    // "a,b," ends with one.
    const Case cases[] = {
        { L"a,,b", { L"a", L"", L"b" } },
        { L"", { L"" } },
        { L",", { L"", L"" } },
        { L"abc", { L"abc" } },
        { L"a,b,", { L"a", L"b", L"" } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitString(c.text, L','), c.pieces) << toNarrow(c.text);
        // The same rows serve the narrow splitter: the expected pieces are converted and must
        // match those cut from the converted text.
        std::vector<std::string> narrow;
        for (const auto& piece : c.pieces)
            narrow.push_back(toNarrow(piece));
        EXPECT_EQ(splitText(toNarrow(c.text), ','), narrow) << toNarrow(c.text);
    }
}

TEST(TextPieces, JoinStrings)
{
    std::vector<std::wstring> list { L"a", L"b", L"c" };
    // The second argument opens the result, and each list entry follows it after a separator. To
    // join a whole list, pass its first entry there and the rest as the span.
    EXPECT_EQ(joinStrings(std::span(list).subspan(1), list[0], L';'), L"a;b;c");
    EXPECT_EQ(joinStrings({}, L"only", L';'), L"only");
    // An empty opening text still gets its separator, hence the leading comma.
    EXPECT_EQ(joinStrings(list, L"", L','), L",a,b,c");
    // Split and join are inverses.
    auto pieces = splitString(L"x,,y", L',');
    EXPECT_EQ(joinStrings(std::span(pieces).subspan(1), pieces[0], L','), L"x,,y");
}

TEST(TextPieces, TrimTrailingZeros)
{
    struct Case {
        const char* text;
        const char* trimmed;
    };
    // Zeros go only when they follow a decimal point, and the point goes too when no digit is left
    // behind it. "100" has no point and keeps its zeros, as does the exponent of "1e10".
    const Case cases[] = {
        { "1.500000", "1.5" },
        { "2.000000", "2" },
        { "0.000", "0" },
        { "100", "100" },
        { "100.0", "100" },
        { "-0.250", "-0.25" },
        { "1e10", "1e10" },
        { "", "" },
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        trimTrailingZeros(text);
        EXPECT_EQ(text, c.trimmed) << c.text;
    }
}

TEST(ExpandBraces, ReplacesEveryPlaceholder)
{
    // Records the names in the order they are looked up, which shows that a repeated placeholder
    // is asked for again and that text without one asks for nothing.
    std::vector<std::wstring> asked;
    auto lookup = [&](const std::wstring& name) -> const wchar_t* {
        asked.push_back(name);
        if (name == L"name")
            return L"clip";
        if (name == L"n")
            return L"{name}";
        return nullptr; // unknown names: the function decides, here "nothing"
    };
    struct Case {
        const wchar_t* text;
        const wchar_t* expanded;
        std::vector<std::wstring> asked;
    };
    // The closing brace is looked for from the second character of the name on, so "{}{name}" is
    // one placeholder named "}{name". In "{{name}}" the first closing brace ends the name "{name"
    // and the last one stays as text. A line break inside the braces makes them plain text.
    const Case cases[] = {
        { L"{name}-{name}.png", L"clip-clip.png", { L"name", L"name" } },
        { L"no placeholders", L"no placeholders", {} },
        { L"{}{name}", L"", { L"}{name" } }, // a name has at least one character, even a brace
        { L"{unknown}x", L"x", { L"unknown" } }, { L"{a\nb}", L"{a\nb}", {} }, { L"{{name}}", L"}", { L"{name" } },
        { L"{n}", L"{name}", { L"n" } }, // a replacement is not expanded again
    };
    for (const auto& c : cases) {
        asked.clear();
        std::wstring text = c.text;
        expandBraces(text, lookup);
        EXPECT_EQ(text, c.expanded) << toNarrow(c.text);
        EXPECT_EQ(asked, c.asked) << toNarrow(c.text);
    }
    std::wstring text = L"{x}";
    // The null becomes an empty std::function, and calling it for the placeholder throws.
    EXPECT_THROW(expandBraces(text, nullptr), std::bad_function_call);
}

TEST(ScanHelpers, StartsWithAndSkipTo)
{
    EXPECT_TRUE(startsWith("--track0:x", "--track"));
    EXPECT_TRUE(startsWith("abc", ""));
    EXPECT_FALSE(startsWith("ab", "abc"));
    EXPECT_FALSE(startsWith("", "a"));

    struct Case {
        const char* text;
        char c;
        size_t stop; // offset of the returned position
    };
    // The rows fix the order of the tests made at each byte: the NUL stops the scan first, then
    // the wanted character is passed over, then any other control byte stops it. With the last two
    // swapped, a wanted tab would stop at 1, not 2. The UTF-8 row has three bytes before the
    // colon, which gives 4.
    const Case cases[] = {
        { "name:value", ':', 5 }, // just after the character
        { "name\tvalue", ':', 4 }, // at the control byte
        { "name", ':', 4 }, // at the NUL
        { "a\r\n", ':', 1 }, { "\xE6\x97\xA5:x", ':', 4 }, // bytes above 0x7F are skipped like others
        { "a\tb", '\t', 2 }, // a control character asked for is passed over too
        { "abc", '\0', 3 }, // never past the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<size_t>(skipTo(c.text, c.c) - c.text), c.stop) << c.text;
}
