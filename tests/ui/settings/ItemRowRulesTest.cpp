// The rules of the item rows that need no pane: hex texts and the swatch outline of the
// colour row, the list box's placement, the captions of the file and source rows, and
// how typed integers and filter defines are read.
#include <gtest/gtest.h>

#include <regex>

#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemFile.h"
#include "ui/settings/EffectItemColorControl.h"
#include "ui/settings/EffectItemFileControl.h"
#include "ui/settings/EffectItemIntegerControl.h"
#include "ui/settings/SettingSources.h"
#include "window/ListBox.h"

namespace {

using Component::EffectItemColorControl;

// The text helpers are static and take only the item and the picking state, so this runs without a
// window. Picking replaces the decimal text with a prompt and leaves the hex text alone: orange
// stays ff8000 in both of its cases.
TEST(ItemRowRules, ColourTextsFollowTheItem)
{
    Effect::EffectItemList items;
    Effect::EffectItemColor orange(items, L"色", 255, 128, 0);
    // The components are 0, 0, 0 as for black, yet both texts must come out empty. An optional
    // colour that is not set must not read as 000000.
    Effect::EffectItemColor none(items, L"縁色", 0, 0, 0, true, Effect::EffectItem::typeColorOptional);
    struct Case {
        const Effect::EffectItemColor& item;
        bool picking;
        const wchar_t* hex;
        const wchar_t* decimal;
    } cases[] = {
        { orange, false, L"ff8000", L"255,128,0" },
        { none, false, L"", L"" },
        { orange, true, L"ff8000", L"マウスクリックで色を取得" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EffectItemColorControl::hexText(c.item), c.hex);
        EXPECT_EQ(EffectItemColorControl::decimalText(c.item, c.picking), c.decimal);
    }
}

TEST(ItemRowRules, TheHexFieldTakesSixLettersOrDigitsOrNothing)
{
    const std::wregex pattern(EffectItemColorControl::hexPattern);
    const std::wregex character(EffectItemColorControl::hexCharacters);
    struct Case {
        const wchar_t* text;
        // The match covers the whole text, so five or seven characters fail just as a space or #
        // does. Letters are not limited to a to f: zz0000 passes, which means a match alone does
        // not prove the text is a hex number.
        bool whole;
    } cases[] = { { L"ff8000", true }, { L"FF8000", true }, { L"", true }, { L"zz0000", true }, { L"ff800", false },
        { L"ff80001", false }, { L"ff 800", false }, { L"#f8000", false } };
    for (const auto& c : cases)
        EXPECT_EQ(std::regex_match(c.text, pattern), c.whole) << std::wstring(c.text).size();
    for (const wchar_t* typed : { L"a", L"Z", L"7" })
        EXPECT_TRUE(std::regex_match(typed, character));
    for (const wchar_t* typed : { L"#", L" ", L"-" })
        EXPECT_FALSE(std::regex_match(typed, character));
}

TEST(ItemRowRules, TheSwatchOutlineStaysVisibleOnAnyColour)
{
    // The expected greys fit a step of 0.66 away from the colour's luminance, held between 0.2 and
    // 0.8. White gives 1 - 0.66 = 0.34 and black 0 + 0.66. For 100 the luminance is about 0.39,
    // and the sum of 1.05 is cut to 0.8.
    struct Case {
        uint8_t r, g, b;
        float grey;
    } cases[] = {
        { 255, 255, 255, 0.34f }, // white: dark outline
        { 0, 0, 0, 0.66f }, // black: light outline
        { 128, 128, 128, 0.2f }, // just above half: clamped dark
        { 100, 100, 100, 0.8f }, // below half: clamped light
        { 255, 0, 0, 0.8f }, // red, luminance 0.299
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EffectItemColorControl::outlineGrey(c.r, c.g, c.b), c.grey, 0.002f)
            << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST(ItemRowRules, TheListOpensBelowItsButtonUnlessThatLeavesTheScreen)
{
    // The height is the rows times 20, limited to the larger of 256 and a quarter of the main
    // window, plus 4. With a main height of 1600 the limit is 400, hence 404. In the last case
    // 1000 + 20 + 204 = 1224 passes the screen bottom of 1080, so the top becomes 1000 - 204 =
    // 796.
    struct Case {
        int screenY, rows, mainHeight, screenBottom;
        int top, height;
    } cases[] = {
        { 100, 3, 900, 1080, 120, 64 }, // three rows of 20 + 4, under the 20-pixel button
        { 100, 100, 900, 1080, 120, 260 }, // limited to 256 (a quarter of 900 is less)
        { 100, 100, 1600, 2000, 120, 404 }, // a quarter of a tall main window
        { 1000, 10, 900, 1080, 796, 204 }, // no room below: above the button
    };
    for (const auto& c : cases) {
        int top = 0;
        int height = 0;
        Window::ListBox::placement(c.screenY, 20, c.rows, 20, c.mainHeight, c.screenBottom, top, height);
        EXPECT_EQ(height, c.height) << c.rows;
        EXPECT_EQ(top, c.top) << c.rows;
    }
}

TEST(ItemRowRules, FileCaptionsShowTheNameAfterTheLastSeparator)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* shown;
    } cases[] = {
        { L"C:\\media\\clip.png", L"clip.png" },
        { L"/home/user/pictures/sky.jpg", L"sky.jpg" },
        { L"plain.bmp", L"plain.bmp" },
        { L"", L"未選択" },
    };
    Effect::EffectItemList items;
    Effect::EffectItemFile file(items, L"ファイル", nullptr);
    for (const auto& c : cases) {
        // One item serves all cases, since the caption is worked out from the current path on each
        // call. An empty path gives the placeholder text instead of an empty caption.
        file.path = c.path;
        EXPECT_EQ(Component::EffectItemFileControl::caption(file), c.shown);
    }
}

TEST(ItemRowRules, FilterDefinesKeepTheirInnerSeparators)
{
    static const wchar_t define[] = L"Image (*.png)\0*.png;*.jpg\0All\0*.*\0";
    const std::wstring kept = Component::SettingSources::filterDefine(define);
    // The length is passed because a string built from the pointer alone would stop at the first
    // null. The array has 35 elements, and taking off 1 drops just the terminator the compiler
    // adds, so the 34 expected characters still end with the written null.
    EXPECT_EQ(kept, std::wstring(define, sizeof define / sizeof define[0] - 1));
    EXPECT_EQ(Component::SettingSources::filterDefine(nullptr), L"");
    // An empty define must give an empty string, not one holding a lone null.
    EXPECT_EQ(Component::SettingSources::filterDefine(L"\0"), L"");
}

TEST(ItemRowRules, IntegersRoundHalvesAwayFromZero)
{
    // The negative half tells the rounding rules apart: adding 0.5 and taking the floor would turn
    // -2.5 into -2, while the row must store -3.
    struct Case {
        double value;
        int32_t stored;
    } cases[] = { { 2.5, 3 }, { -2.5, -3 }, { 2.49, 2 }, { -0.4, 0 }, { 14.0, 14 } };
    for (const auto& c : cases)
        EXPECT_EQ(Component::EffectItemIntegerControl::toInteger(c.value), c.stored) << c.value;
}

} // namespace
