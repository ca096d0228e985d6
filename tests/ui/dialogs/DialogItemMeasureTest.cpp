// What the static text and confirm button items ask of the layout, and the list box's
// choice by text.
#include <gtest/gtest.h>

#include "ui/dialogs/DialogItemConfirmButton.h"
#include "ui/dialogs/DialogItemListBox.h"
#include "ui/dialogs/DialogItemStatic.h"
#include "window/dialog/DialogTemplate.h"

namespace {

// Fixed sizes in place of a real font: 10 units a character and 20 a line, so expected sizes can
// be worked out by hand.
Dialog::DialogMetrics metrics()
{
    Dialog::DialogMetrics m;
    m.lineHeight = 20;
    m.textWidth = [](const std::wstring& text) { return 10 * int(text.size()); };
    return m;
}

TEST(DialogItemMeasure, StaticTextWithIconBorderAndPlain)
{
    struct Case {
        bool icon, border;
        int height;
        int extraWidth;
    };
    // "abc" is 30 wide and gets 16 of padding, 46 in all; an icon adds 32 and a gap of 8, giving
    // 86. A border raises the height from 20 to 28, and an icon raises it to its own 32.
    const Case cases[] = { { false, false, 20, 0 }, { false, true, 28, 0 }, { true, false, 32, 32 + 8 } };
    for (const Case& c : cases) {
        Dialog::DialogItemStatic item(L"abc");
        item.warningIcon = c.icon;
        item.border = c.border;
        item.measure(metrics());
        EXPECT_EQ(item.height, c.height) << "a short text beside an icon is as high as the icon";
        EXPECT_EQ(item.minimumWidth, 30 + 16 + c.extraWidth);
    }
}

TEST(DialogItemMeasure, ConfirmButtonsFitBothTexts)
{
    Dialog::DialogTemplate dialog(L"t");
    Dialog::DialogItemConfirmButton item(dialog, L"no");
    EXPECT_EQ(item.cancelWidth, 64) << "until measured";
    item.measure(metrics());
    int confirm = 10 * int(std::wstring(Dialog::DialogItemConfirmButton::confirmText).size());
    // "no" takes 20 and the padding 32, which makes 52. Measuring can therefore also shrink the
    // button below its initial 64.
    EXPECT_EQ(item.cancelWidth, 20 + 32);
    EXPECT_EQ(item.minimumWidth, confirm + 2 * 52 + 32);
    EXPECT_EQ(item.height, 20 + 16);
}

TEST(DialogItemMeasure, ListBoxSelectsByExactText)
{
    Dialog::DialogItemListBox list(L"Video", 0);
    for (const wchar_t* choice : { L"RGB24bit", L"RGBA32bit", L"YUY2" })
        list.addString(choice);
    list.selectString(L"YUY2");
    EXPECT_EQ(list.selected, 2);
    // The comparison is case-sensitive, so "yuy2" does not match.
    list.selectString(L"yuy2");
    EXPECT_EQ(list.selected, 2) << "no match keeps the selection";
    list.selectString(L"xRGBA64bit(HF64)");
    EXPECT_EQ(list.selectedText(), L"YUY2");
    // Assigning selected directly is not checked against the three choices; selectedText does that
    // when it is read.
    list.selected = 7;
    EXPECT_EQ(list.selectedText(), L"") << "a position outside the list has no text";
}

} // namespace
