// Names sorted as people read them: case, width, kana type and symbols ignored, digit
// runs compared as numbers.
#include "platform/text/Collation.h"

#include <gtest/gtest.h>

namespace Platform::Text {
namespace {

TEST(CollationTest, ComparesNamesTheWayTheFontListSortsThem)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int expected;
    };
    const Case cases[] = {
        { L"Font 2", L"Font 10", -1 }, // digits as numbers
        { L"font", L"FONT", 0 }, // case ignored
        { L"ＡＢＣ", L"abc", 0 }, // width ignored
        { L"ひらがな", L"ヒラガナ", 0 }, // kana type ignored
        { L"A-B", L"AB", 0 }, // symbols ignored
        { L"Arial", L"Century", -1 },
        { L"Zeta", L"alpha", 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Collation::compareNames(c.a, c.b), c.expected) << testing::PrintToString(std::wstring(c.a));
}

} // namespace
} // namespace Platform::Text
