// Every check a dialog runs on typed text, as tables of accepted and refused inputs with
// the message each refusal shows.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "ui/dialogs/DialogItemInteger.h"
#include "ui/dialogs/DialogItemKeyCode.h"
#include "ui/dialogs/DialogItemMoveFrameText.h"
#include "ui/dialogs/DialogItemNameFolderComboBox.h"
#include "ui/dialogs/FrameLengthDialog.h"
#include "ui/dialogs/NumberText.h"
#include "window/dialog/DialogItem.h"

namespace {

using Dialog::DialogItem;

// Each row goes through DialogItemInteger::check, whose result is false when the text is accepted
// and otherwise carries the message and the limits as detail. Both limits count as valid: 0 and
// 360 pass for 0 - 360, while -1 and 361 are refused. Blanks around the number are ignored, but
// other leftover characters refuse the whole text.
TEST(DialogValidators, IntegersWithinTheirLimits)
{
    // value is read only for accepted rows and detail only for refused ones; the other column is a
    // filler.
    struct Case {
        const wchar_t* text;
        int minimum, maximum;
        bool accepted;
        int value;
        const wchar_t* detail;
    };
    // The row 99999999999 needs its high maximum. Cut to 32 bits it would become 1215752191, which
    // lies within 0 - 2000000000, so a reader that wrapped would accept it and fail here.
    const Case cases[] = {
        { L"360", 0, 360, true, 360, L"" },
        { L"0", 0, 360, true, 0, L"" },
        { L" 42 ", 0, 360, true, 42, L"" },
        { L"361", 0, 360, false, 0, L"(0 - 360)" },
        { L"-1", 0, 360, false, 0, L"(0 - 360)" },
        { L"-5", -10, 10, true, -5, L"" },
        { L"", 1, 100, false, 0, L"(1 - 100)" },
        { L"12abc", 1, 100, false, 0, L"(1 - 100)" },
        { L"1.5", 1, 100, false, 0, L"(1 - 100)" },
        { L"99999999999", 0, 2000000000, false, 0, L"(0 - 2000000000)" },
        { L"１２", 1, 100, false, 0, L"(1 - 100)" }, // full-width digits are no number here
        { L"99", 100, 16384, false, 0, L"(100 - 16384)" },
        { L"100", 100, 16384, true, 100, L"" },
    };
    for (const Case& c : cases) {
        // The text is narrowed one character at a time, so the full-width row has no readable
        // label. Only the failure output is affected, not the check.
        SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
        // This start value lies outside the limits of every row, so a check that stores something
        // before refusing the text shows up below.
        int out = -12345;
        auto error = Dialog::DialogItemInteger::check(c.text, c.minimum, c.maximum, out);
        EXPECT_EQ(!error, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(out, c.value);
        } else {
            EXPECT_EQ(error->message, L"値が不正です");
            EXPECT_EQ(error->detail, c.detail);
            EXPECT_EQ(out, -12345) << "a refused value is not stored";
        }
    }
}

TEST(DialogValidators, DecimalsInTheCLocaleFiniteAndWithinLimits)
{
    struct Case {
        const wchar_t* text;
        bool accepted;
        double value;
    };
    // 0x10 would be 16 and so within the limits; it is refused for its form. nan has to be refused
    // on its own account, because comparing it with either limit is false, and 1e999 is beyond
    // what a double can hold.
    const Case cases[] = {
        { L"12.5", true, 12.5 },
        { L"100", true, 100 },
        { L" 0.25 ", true, 0.25 },
        { L"+3", true, 3 },
        { L"1e1", true, 10 },
        { L"101", false, 0 },
        { L"-0.5", false, 0 },
        { L"12,5", false, 0 }, // a decimal comma is not read as a point, nor cut to 12
        { L"inf", false, 0 },
        { L"nan", false, 0 },
        { L"1e999", false, 0 },
        { L"0x10", false, 0 },
        { L"", false, 0 },
        { L"5f", false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
        // -1 is outside 0 - 100, so an accepted row that stored nothing cannot match its expected
        // value.
        double out = -1;
        auto error = DialogItem::validateDouble(c.text, out, 0, 100);
        EXPECT_EQ(!error, c.accepted);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(out, c.value);
        } else {
            EXPECT_EQ(error->message, L"値が不正です");
            // The limits are doubles, yet whole ones are shown without a decimal point.
            EXPECT_EQ(error->detail, L"(0 - 100)");
        }
    }
}

TEST(DialogValidators, DecimalsIgnoreTheUserLocale)
{
    // A locale with a decimal comma, where one is installed: the text is still read and
    // printed with a point.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied because a later setlocale call may overwrite the one the pointer refers
    // to.
    std::string saved = previous ? previous : "C";
    // setlocale returns null and leaves the locale as it was when the name is not installed, so
    // the French one is tried only after the German one fails.
    bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    double out = 0;
    // A false result means no error, so this is the accepting case and the next line can rely on
    // out.
    EXPECT_FALSE(DialogItem::validateDouble(L"12.5", out, 0, 100));
    EXPECT_DOUBLE_EQ(out, 12.5);
    EXPECT_TRUE(DialogItem::validateDouble(L"12,5", out, 0, 100));
    EXPECT_EQ(Dialog::NumberText::formatDouble(12.5), L"12.5");
    // The locale belongs to the whole process, so it is put back before the skip below, which
    // returns from the test. The checks above are EXPECT rather than ASSERT so that a failure
    // still reaches this line.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma is installed; checked in the C locale only";
}

TEST(DialogValidators, DecimalsPrintWithoutTrailingZeros)
{
    struct Case {
        double value;
        const wchar_t* text;
    };
    // Text is compared because -0.0 equals 0 as a number; only the printed form shows whether the
    // sign was dropped.
    const Case cases[] = { { 12.5, L"12.5" }, { 3, L"3" }, { 10.01, L"10.01" }, { 0, L"0" }, { -0.0, L"0" },
        { 1.0 / 3, L"0.333333" }, { 66733.4, L"66733.4" } };
    for (const Case& c : cases)
        EXPECT_EQ(Dialog::NumberText::formatDouble(c.value), c.text) << c.value;
}

TEST(DialogValidators, FileNamesThatCouldLeaveTheirFolderAreRefused)
{
    struct Case {
        const wchar_t* text;
        bool accepted;
    };
    // An empty name passes, so a caller that needs one has to check for that itself. A single dot
    // is enough for refusal, which covers ".." as well.
    const Case cases[] = { { L"", true }, { L"preset 1", true }, { L"日本語の名前", true }, { L"a.b", false },
        { L"..", false }, { L"../up", false }, { L"a/b", false }, { L"a\\b", false }, { L"C:x", false },
        { L"what?", false }, { L"a*", false }, { L"say \"x\"", false }, { L"it's", false }, { L"<a>", false },
        { L"a|b", false }, { L"100%", false }, { L"a=b", false }, { L"a,b", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
        auto error = DialogItem::validateFileName(c.text);
        EXPECT_EQ(!error, c.accepted);
        if (error) {
            EXPECT_EQ(error->message, L"使用できない文字が含まれています");
        }
    }
}

TEST(DialogValidators, LabelPaths)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* message; // empty: accepted
    };
    // A backslash separates the parts of a label. An empty part at the start, middle or end is a
    // format error, while a forbidden character inside a part gives the other message.
    const Case cases[] = {
        { L"", L"" },
        { L"A", L"" },
        { L"A\\B", L"" },
        { L"A\\B\\C", L"" },
        { L"\\A", L"フォーマットが正しくありません" },
        { L"A\\", L"フォーマットが正しくありません" },
        { L"A\\\\B", L"フォーマットが正しくありません" },
        { L"\\", L"フォーマットが正しくありません" },
        { L"A.B", L"使用できない文字が含まれています" },
        { L"A\\..\\B", L"使用できない文字が含まれています" },
        { L"A/B", L"使用できない文字が含まれています" },
        { L"A:B", L"使用できない文字が含まれています" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
        auto error = Dialog::DialogItemNameFolderComboBox::validateLabelPath(c.text);
        if (!*c.message) {
            EXPECT_FALSE(error);
            continue;
        }
        // Stops the test here when there is no error, since the next line reads through it.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, c.message);
    }
    EXPECT_EQ(Dialog::DialogItemNameFolderComboBox::validateLabelPath(L"A.B")->detail, L"  / :*? \"'<>|%=,.");
}

TEST(DialogValidators, MoveAmounts)
{
    struct Case {
        const wchar_t* text;
        bool accepted;
    };
    // The accepted forms are a whole number, a whole number directly followed by a small f, and a
    // decimal with digits on both sides of the point. matches returns true for acceptance, the
    // reverse of the checks above that return an error.
    const Case cases[] = { { L"5f", true }, { L"30", true }, { L"1.5", true }, { L"0.25", true }, { L"12", true },
        { L"5 f", false }, { L".5", false }, { L"1.5f", false }, { L"-1", false }, { L"", false }, { L"f", false },
        { L"1.", false }, { L"5F", false }, { L"1e3", false } };
    for (const Case& c : cases)
        EXPECT_EQ(Dialog::DialogItemMoveFrameText::matches(c.text), c.accepted)
            << std::string(c.text, c.text + wcslen(c.text));
}

TEST(DialogValidators, KeyCodeComposition)
{
    struct Case {
        int virtualKey;
        bool ctrl, shift, alt;
        int code;
    };
    // Ctrl adds 0x4000, Shift 0x2000 and Alt 0x1000 to the key: C is 0x43, so with all three it
    // gives 0x7043. -1 and 0 are different answers: -1 for a modifier pressed by itself, 0 for a
    // key that has no code.
    const Case cases[] = {
        { 'Z', true, false, false, 0x405A }, { 'Z', false, false, false, 0x5A }, { 'C', true, true, true, 0x7043 },
        { 0x70, false, true, false, 0x2070 }, // Shift+F1
        { 0x09, false, false, false, 0x09 }, // Tab is a key like any other
        { 0x0D, true, false, false, 0x400D }, { 0x11, true, false, false, -1 }, // Ctrl alone changes nothing
        { 0x10, false, true, false, -1 }, { 0x12, false, false, true, -1 },
        { 0, true, false, false, 0 }, // a key the program has no code for
        { 0xE5, false, false, false, 0 }, // a code without a name
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dialog::DialogItemKeyCode::composeKeyCode(c.virtualKey, c.ctrl, c.shift, c.alt), c.code)
            << std::hex << c.virtualKey;
}

TEST(DialogValidators, SecondsAndFramesAtTheScenesRate)
{
    // Both tables share this layout, but input and expected result swap: the first reads seconds
    // and expects frames, the second the reverse.
    struct Case {
        int rate, scale;
        const wchar_t* seconds;
        const wchar_t* frames;
    };
    // seconds -> frames
    const Case toFrames[]
        = { { 30000, 1001, L"10", L"300" }, { 30, 1, L"1.5", L"45" }, { 30, 1, L"0.05", L"2" }, { 30, 1, L"abc", L"" },
              { 30, 1, L"", L"" }, { 30, 1, L"inf", L"" }, { 30, 1, L"1e300", L"0" }, { 60, 1, L"-1", L"-60" } };
    for (const Case& c : toFrames)
        EXPECT_EQ(Dialog::FrameLengthDialog::framesForSeconds(c.seconds, c.rate, c.scale), c.frames)
            << std::string(c.seconds, c.seconds + wcslen(c.seconds));
    // Frames × scale / rate gives the seconds: 300 × 1001 / 30000 = 10.01. The way back is not
    // exact, since 10 seconds is 299.7 frames, rounded to 300 above. A fraction of a frame is
    // refused with an empty text.
    const Case toSeconds[] = { { 30000, 1001, L"10.01", L"300" }, { 30, 1, L"1.5", L"45" }, { 30, 1, L"", L"x" },
        { 24, 1, L"0", L"0" }, { 30, 1, L"", L"1.5" } };
    for (const Case& c : toSeconds)
        EXPECT_EQ(Dialog::FrameLengthDialog::secondsForFrames(c.frames, c.rate, c.scale), c.seconds)
            << std::string(c.frames, c.frames + wcslen(c.frames));
}

} // namespace
