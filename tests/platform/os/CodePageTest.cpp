#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/StringHelper.h"
#include "platform/os/CodePage.h"

using namespace Platform::Os;

namespace {

// The bytes read as the wide text and as its UTF-8; the UTF-8 is left in utf8.
void expectRead(const std::string& ansi, const std::wstring& expected, std::string& utf8)
{
    std::wstring wide;
    ASSERT_TRUE(ansiToWide(ansi, wide));
    EXPECT_EQ(wide, expected);
    ASSERT_TRUE(ansiToUtf8(ansi, utf8));
    EXPECT_EQ(utf8, System::toNarrow(expected));
}

} // namespace

TEST(CodePage, JapaneseRoundTrips)
{
    struct Case {
        const char* ansi; // CP932 bytes
        const wchar_t* wide;
    };
    const Case cases[] = {
        { "", L"" }, { "abc 123", L"abc 123" }, { "\x93\xfa\x96\x7b\x8c\xea", L"日本語" },
        { "\x83\x65\x83\x4c\x83\x58\x83\x67", L"テキスト" },
        { "\xb1\xb2\xb3", L"ｱｲｳ" }, // half-width katakana, one byte each
        { "\x87\x40\x87\x41", L"①②" }, // circled digits of the code page's extension rows
        { "\x81\x60", L"\uFF5E" }, // the wave dash of Windows, not U+301C
        { "\x5c", L"\\" }, // the yen-sign byte stays a backslash
        { "C:\x5c\x83\x5c\x83\x74\x83\x67", L"C:\\ソフト" }, // a second byte of 0x5C
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.wide));
        std::string utf8;
        expectRead(c.ansi, c.wide, utf8);
        std::string back;
        ASSERT_TRUE(wideToAnsi(c.wide, back));
        EXPECT_EQ(back, c.ansi);
        ASSERT_TRUE(utf8ToAnsi(utf8, back));
        EXPECT_EQ(back, c.ansi);
    }
}

TEST(CodePage, InvalidBytesBecomeReplacementCharacters)
{
    struct Case {
        std::string ansi;
        const wchar_t* wide;
    };
    const Case cases[] = {
        { "a\x80z", L"a\uFFFDz" }, // a byte that is no character
        { "\x93", L"\uFFFD" }, // a lead byte cut off by the end
        { "ab\x93", L"ab\uFFFD" },
        { "\x93\xfa\xff\x96\x7b", L"日\uFFFD本" }, // the conversion goes on after the bad byte
    };
    for (const auto& c : cases) {
        std::string utf8;
        expectRead(c.ansi, c.wide, utf8);
    }
    std::wstring nul;
    ASSERT_TRUE(ansiToWide(std::string("a\0b", 3), nul));
    EXPECT_EQ(nul, std::wstring(L"a\0b", 3));
}

TEST(CodePage, UnencodableCharactersBecomeQuestionMarks)
{
    struct Case {
        std::wstring wide;
        std::string ansi;
    };
    const Case cases[] = {
        { L"a\u00E9b", "a?b" }, // é has no CP932 form
        { L"\U0001F600x", "?x" }, // nor has an emoji
        { L"日\u0E01本", "\x93\xfa?\x96\x7b" },
    };
    for (const auto& c : cases) {
        std::string ansi;
        ASSERT_TRUE(wideToAnsi(c.wide, ansi));
        EXPECT_EQ(ansi, c.ansi);
        ASSERT_TRUE(utf8ToAnsi(System::toNarrow(c.wide), ansi));
        EXPECT_EQ(ansi, c.ansi);
    }
    // Bytes that are not UTF-8 at all, each one a '?'.
    std::string ansi;
    ASSERT_TRUE(utf8ToAnsi("a\xC3\x28\xFF"
                           "b",
        ansi));
    EXPECT_EQ(ansi, "a?(?b");
    ASSERT_TRUE(utf8ToAnsi("x\xE6\x97", ansi));
    EXPECT_EQ(ansi, "x??");
}

TEST(CodePageConcurrency, ThreadsConvertAtTheSameTime)
{
    const std::string ansi = "\x93\xfa\x96\x7b\x8c\xea\x80";
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < failures.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                std::wstring wide;
                std::string back;
                if (!ansiToWide(ansi, wide) || wide != L"日本語\uFFFD" || !wideToAnsi(wide, back)
                    || back != "\x93\xfa\x96\x7b\x8c\xea?")
                    ++failures[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int count : failures)
        EXPECT_EQ(count, 0);
}
