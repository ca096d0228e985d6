// The text field's editing model: caret moves and Shift selection, word and line
// selection by clicks, deletions, the input filter, clipboard, Tab in focus groups,
// focus loss, centring, and the input method's composition and commit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Clipboard.h"
#include "window/ControlFixture.h"
#include "window/control/EditControl.h"

namespace {

using Control::EditControl;
using Control::KeyState;

// Windows virtual key codes, the numbers in which the controls receive keys that produce no
// character; vkNext is Page Down.
constexpr int vkEnd = 0x23, vkHome = 0x24, vkLeft = 0x25, vkUp = 0x26, vkRight = 0x27, vkDown = 0x28, vkNext = 0x22,
              vkDelete = 0x2E, vkInsert = 0x2D;

class EditModel : public TestSupport::ControlFixture {
protected:
    // The field at (10, 10), 200 x 60: text starts at (14, 14), 7 pixels a character,
    // lines 14 high.
    std::unique_ptr<EditControl> field(const std::wstring& text, int caret)
    {
        // The field takes the focus, since the fixture's key and type send to whatever has it.
        // Caret and anchor are set together: Shift selections extend from the anchor, so a stale
        // one would select from the wrong place.
        auto edit = std::make_unique<EditControl>(area, 10, 10, 200, 60);
        edit->setText(text);
        edit->setFocus(true);
        edit->caret = edit->anchor = caret;
        return edit;
    }
    // One pixel into the character, so the nearest caret position is the one before it: column 3
    // gives 14 + 21 + 1 = 36.
    int xOf(int column) const { return 14 + 7 * column + 1; }
    // Five pixels down is well inside the line of 14, so that a click cannot fall on the
    // neighbouring line.
    int yOf(int line) const { return 14 + 14 * line + 5; }
};

TEST_F(EditModel, KeysMoveTheCaretAndShiftSelects)
{
    struct Step {
        int key;
        int modifiers;
    };
    // A selection of 0 to 0 stands for none.
    struct Case {
        const wchar_t* text;
        int caret;
        std::vector<Step> keys;
        int expectedCaret;
        int selectionStart, selectionEnd;
    };
    const int shift = KeyState::shift, ctrl = KeyState::ctrl;
    // In "abc\ndef" the line feed is index 3, the second line starts at 4 and the text ends at 7.
    // Down from 2 keeps the column and lands on 4 + 2 = 6. In the row with two Shift+Left from 3,
    // the selection is 1 to 3 with the caret at 1; the plain Left then drops it and moves on to 0.
    const Case cases[] = {
        { L"abc\ndef", 5, { { vkHome, 0 } }, 4, 0, 0 },
        { L"abc\ndef", 5, { { vkEnd, 0 } }, 7, 0, 0 },
        { L"abc\ndef", 5, { { vkHome, ctrl } }, 0, 0, 0 },
        { L"abc\ndef", 1, { { vkEnd, ctrl } }, 7, 0, 0 },
        { L"abc\ndef", 1, { { vkRight, shift }, { vkRight, shift } }, 3, 1, 3 },
        { L"abc\ndef", 3, { { vkLeft, shift }, { vkLeft, shift }, { vkLeft, 0 } }, 0, 0, 0 },
        { L"abc\ndef", 0, { { vkLeft, 0 } }, 0, 0, 0 },
        { L"abc\ndef", 2, { { vkDown, 0 } }, 6, 0, 0 },
        { L"abc\ndef", 6, { { vkUp, 0 } }, 2, 0, 0 },
        { L"abc\ndef", 1, { { vkUp, 0 } }, 1, 0, 0 }, // no line above
        { L"abc\ndef", 6, { { vkDown, 0 } }, 6, 0, 0 }, // no line below
        { L"a\nb\nc\nd\ne", 0, { { vkNext, 0 } }, 6, 0, 0 }, // 52 / 14 = 3 lines a page
        { L"abc\ndef", 2, { { vkDown, shift } }, 6, 2, 6 },
    };
    for (const Case& c : cases) {
        auto edit = field(c.text, c.caret);
        for (const Step& step : c.keys) {
            modifiers = step.modifiers;
            // A key counts as handled even when the caret has nowhere to go, as with Left at 0 or
            // Up in the first line.
            EXPECT_TRUE(key(step.key));
        }
        // The modifiers belong to the fixture and outlast the case, so they are cleared before the
        // next field is made.
        modifiers = 0;
        SCOPED_TRACE(::testing::Message() << "from " << c.caret << " in " << edit->text.size() << " chars");
        EXPECT_EQ(edit->caret, c.expectedCaret);
        EXPECT_EQ(edit->selectionStart, c.selectionStart);
        EXPECT_EQ(edit->selectionEnd, c.selectionEnd);
    }
}

TEST_F(EditModel, EditsAndTheirResults)
{
    // Each action receives the fixture, so that it can set modifiers and send keys to the focused
    // field. One change is expected unless a row says otherwise.
    struct Case {
        const wchar_t* name;
        const wchar_t* text;
        int caret, selectionStart, selectionEnd;
        std::function<void(EditModel&)> act;
        const wchar_t* expected;
        int expectedCaret;
        int expectedChanges = 1;
    };
    // Backspace at the start leaves the text alone but still reports a change, while an ignored
    // control code reports none. Ctrl+Delete removes the b and stops before the line feed.
    // Shift+Delete without a selection works backwards like Backspace: from caret 2 in "abc" it
    // takes the b and leaves the caret at 1.
    const Case cases[] = {
        { L"typing", L"ac", 1, 0, 0, [](EditModel& t) { t.type(L"b"); }, L"abc", 2 },
        { L"typing over a selection", L"abcd", 3, 1, 3, [](EditModel& t) { t.type(L"X"); }, L"aXd", 2 },
        { L"enter inserts a line feed", L"ab", 1, 0, 0, [](EditModel& t) { t.type(L"\r"); }, L"a\nb", 2 },
        { L"backspace", L"abc", 2, 0, 0, [](EditModel& t) { t.type(L"\b"); }, L"ac", 1 },
        { L"backspace at the start", L"abc", 0, 0, 0, [](EditModel& t) { t.type(L"\b"); }, L"abc", 0 },
        { L"delete", L"abc", 1, 0, 0, [](EditModel& t) { t.key(vkDelete); }, L"ac", 1 },
        { L"ctrl+delete to the line end", L"ab\ncd", 1, 0, 0,
            [](EditModel& t) {
                t.modifiers = KeyState::ctrl;
                t.key(vkDelete);
            },
            L"a\ncd", 1 },
        { L"shift+delete without selection", L"abc", 2, 0, 0,
            [](EditModel& t) {
                t.modifiers = KeyState::shift;
                t.key(vkDelete);
            },
            L"ac", 1 },
        { L"an emoji is one character", L"a\U0001F600b", 2, 0, 0, [](EditModel& t) { t.type(L"\b"); }, L"ab", 1 },
        { L"tab without a group", L"ab", 1, 0, 0, [](EditModel& t) { t.type(L"\t"); }, L"a\tb", 2 },
        { L"other control codes", L"ab", 1, 0, 0, [](EditModel& t) { t.type(std::wstring(1, wchar_t(2))); }, L"ab", 1,
            0 },
    };
    for (const Case& c : cases) {
        auto edit = field(c.text, c.caret);
        edit->selectionStart = c.selectionStart;
        edit->selectionEnd = c.selectionEnd;
        int changes = 0;
        // Attached after the field is filled, so that setting the text is not counted.
        edit->onChange = [&](EditControl&) { ++changes; };
        c.act(*this);
        modifiers = 0;
        // The names are plain ASCII, so copying them character by character into a narrow string
        // keeps them readable in the failure message.
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        EXPECT_EQ(edit->text, c.expected);
        EXPECT_EQ(edit->caret, c.expectedCaret);
        EXPECT_FALSE(edit->hasSelection());
        EXPECT_EQ(changes, c.expectedChanges);
    }
}

TEST_F(EditModel, FilterKeepsOnlyMatchingCharacters)
{
    auto edit = field(L"12345", 4);
    edit->inputFilter = L"[0-9+-.]";
    edit->selectionStart = 1;
    edit->selectionEnd = 3;
    // Typing first removes the selected "23" and then filters the new character. The caret moves
    // with the text, from 4 to 2.
    type(L"a");
    EXPECT_EQ(edit->text, L"145") << "the selection is gone, the letter not inserted";
    System::Clipboard::setText(L"1a2");
    // Character 22 is Ctrl+V. The filter works on each pasted character: "1a2" loses its a, and
    // "12" goes in at caret 2, between 14 and 5.
    type(std::wstring(1, wchar_t(22)));
    EXPECT_EQ(edit->text, L"14125");
    type(L",");
    // Inside the brackets +-. is a range from + to the full stop, and in ASCII the comma and the
    // minus lie between the two.
    EXPECT_EQ(edit->text, L"1412,5") << "the comma lies inside the range +-.";
}

TEST_F(EditModel, ClipboardCopyCutPasteAndSelectAll)
{
    auto edit = field(L"hello world", 0);
    System::Clipboard::setText(L"unchanged");
    // Ctrl+C, as the control character 3; below, 24 is Ctrl+X and 1 is Ctrl+A.
    type(std::wstring(1, wchar_t(3)));
    std::wstring clip;
    ASSERT_TRUE(System::Clipboard::getText(clip));
    EXPECT_EQ(clip, L"unchanged") << "copy without a selection";
    int changes = 0;
    edit->onChange = [&](EditControl&) { ++changes; };
    type(std::wstring(1, wchar_t(24)));
    EXPECT_EQ(changes, 1) << "cut without a selection still reports a change";
    type(std::wstring(1, wchar_t(1)));
    EXPECT_EQ(edit->selectionEnd, 11);
    EXPECT_EQ(changes, 1) << "select all is no change";
    modifiers = KeyState::ctrl;
    // Ctrl+Insert is the second way to copy and has to take the whole selection of 11 characters.
    key(vkInsert);
    modifiers = 0;
    ASSERT_TRUE(System::Clipboard::getText(clip));
    EXPECT_EQ(clip, L"hello world");
    edit->caret = 5;
    // The selection is dropped by hand, because the paste would otherwise replace the whole text
    // instead of inserting at the caret.
    edit->selectionStart = edit->selectionEnd = 0;
    System::Clipboard::setText(L"a\r\nb");
    type(std::wstring(1, wchar_t(22)));
    EXPECT_EQ(edit->text, L"helloa\nb world") << "one line feed stored";
    // The four pasted characters shrink to three once the carriage return is gone, so the caret
    // goes from 5 to 8.
    EXPECT_EQ(edit->caret, 8) << "right after the b";
}

TEST_F(EditModel, ClicksPlaceTheCaretAndSelectWordsThenTheLine)
{
    auto edit = field(L"x(abc)y\nnext", 0);
    // While this is set, clicks on the same spot follow each other fast enough to count as a
    // double and then a triple click.
    quick = true;
    click(xOf(3), yOf(0));
    EXPECT_EQ(edit->caret, 3);
    EXPECT_FALSE(edit->hasSelection());
    click(xOf(3), yOf(0));
    // In "x(abc)y" the word abc covers 2 to 5, with the end exclusive; the whole line is 0 to 7,
    // its line feed being index 7.
    EXPECT_EQ(edit->selectionStart, 2);
    EXPECT_EQ(edit->selectionEnd, 5) << "the parentheses delimit the word";
    click(xOf(3), yOf(0));
    EXPECT_EQ(edit->selectionStart, 0);
    EXPECT_EQ(edit->selectionEnd, 7) << "the third click takes the line without its line feed";
    // Otherwise the next press could continue the series of clicks instead of starting a plain
    // drag.
    quick = false;
    // A drag selects from the press to the pointer, across lines.
    send(Kind::mouseMove, xOf(1), yOf(0));
    send(Kind::leftDown, xOf(1), yOf(0));
    send(Kind::mouseMove, xOf(2), yOf(1));
    send(Kind::leftUp, xOf(2), yOf(1));
    EXPECT_EQ(edit->selectionStart, 1);
    // The second line starts at 8, so column 2 in it is index 10; the line feed at 7 is part of
    // the selection.
    EXPECT_EQ(edit->selectionEnd, 10);
    // Clicking past the end of a line puts the caret at its end.
    click(190, yOf(1));
    EXPECT_EQ(edit->caret, 12);
}

TEST_F(EditModel, TabCyclesThroughTheGroupAndFocusLossClearsTheSelection)
{
    auto first = field(L"one", 0);
    auto second = std::make_unique<EditControl>(area, 10, 80, 200, 30);
    auto third = std::make_unique<EditControl>(area, 10, 120, 200, 30);
    third->enabled = false;
    // The members are plain pointers in a list shared by all three fields, and the order of the
    // list is the order in which Tab visits them.
    auto group = std::make_shared<Control::EditFocusGroup::Members>(
        Control::EditFocusGroup::Members { first.get(), second.get(), third.get() });
    for (EditControl* e : { first.get(), second.get(), third.get() })
        e->joinGroup(group);
    // Gives the focus change something to clear. The text must still be "one" afterwards, since
    // Tab in a group moves the focus and does not overwrite the selection.
    first->selectionStart = 0;
    first->selectionEnd = 2;
    type(L"\t");
    EXPECT_EQ(Window::WindowMouseService::instance().focusMouse(), second.get());
    EXPECT_FALSE(first->hasSelection());
    EXPECT_EQ(first->text, L"one");
    type(L"\t");
    EXPECT_EQ(Window::WindowMouseService::instance().focusMouse(), first.get()) << "the disabled one is skipped";
    // Backwards from the first field the search wraps to the end of the list, passes over the
    // disabled third and stops at the second.
    modifiers = KeyState::shift;
    type(L"\t");
    EXPECT_EQ(Window::WindowMouseService::instance().focusMouse(), second.get());
    modifiers = 0;
    // A group of one: Tab does nothing and inserts nothing.
    auto alone = std::make_shared<Control::EditFocusGroup::Members>(Control::EditFocusGroup::Members { second.get() });
    second->joinGroup(alone);
    type(L"\t");
    EXPECT_EQ(second->text, L"");
    // The other fields still hold the list, so the destroyed member must not leave its pointer in
    // it. The list is cleared as a whole, not just by the one entry.
    third.reset();
    EXPECT_TRUE(group->empty()) << "a member that goes empties the group";
}

TEST_F(EditModel, ShortTextsAreCentredWithANegativeScroll)
{
    auto edit = field(L"abc", 0);
    edit->centerHorizontally = true;
    edit->updateScroll();
    // Three characters of 7 pixels are 21 wide, and the field's 200 less 4 on each side leaves
    // 192. The division gives -85, a scroll that shifts the text 85 pixels to the right.
    EXPECT_EQ(edit->scrollX, (21 - 192) / 2);
}

TEST_F(EditModel, TheCompositionIsDrawnAtTheCaretAndTheCommitInserted)
{
    auto edit = field(L"ab", 1);
    Platform::Gui::InputRecord record;
    record.kind = Kind::imePreedit;
    record.text = L"にほ";
    record.key = 2;
    // The record goes straight to the service, which passes it on to the focused field.
    Window::WindowMouseService::instance().dispatchMessage(nullptr, record);
    EXPECT_EQ(edit->preedit, L"にほ");
    EXPECT_EQ(edit->text, L"ab") << "the composition is not text yet";
    // Forgets earlier drawing, so that the list below holds the pieces of this one paint.
    target.draws.clear();
    edit->procPaint();
    std::vector<std::wstring> expected { L"a", L"にほ", L"b" };
    // The line is drawn in three pieces, with the composition between the text before the caret
    // and the text after it, though the stored text is still "ab".
    EXPECT_EQ(target.texts(), expected);
    record.kind = Kind::imeCommit;
    record.text = L"日本";
    Window::WindowMouseService::instance().dispatchMessage(nullptr, record);
    EXPECT_EQ(edit->text, L"a日本b");
    // The caret was at 1 and moves behind the two committed characters.
    EXPECT_EQ(edit->caret, 3);
    EXPECT_TRUE(edit->preedit.empty());
}

} // namespace
