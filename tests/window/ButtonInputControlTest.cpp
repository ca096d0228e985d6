// Button input: values kept only when the pattern matches, the default for an empty
// entry, and one change group per edit, driven by clicks and typing.
#include <gtest/gtest.h>

#include <vector>

#include "window/ControlFixture.h"
#include "window/control/ButtonInputControl.h"

namespace {

using Control::ButtonInputControl;

// Drives the input control with clicks and typed characters, then reads its stored value and one
// log that the three change callbacks append to, so the order of events is checked along with the
// values. The constructor sets a pattern of six alphanumerics or nothing, and tests replace it
// where they need another rule.
class ButtonInput : public TestSupport::ControlFixture {
public:
    ButtonInput()
    {
        input.pattern = L"^([0-9a-zA-Z]{6}|)$";
        input.edit->inputFilter = L"[0-9a-zA-Z]";
        input.defaultText = L"000000";
        input.setText(L"ff0000", true, false);
        // The callbacks are attached after the starting text is set, so that call leaves nothing
        // in the log.
        input.onChange = [this](ButtonInputControl& c) { events.push_back(L"change " + c.valueText); };
        input.onChangeBegin = [this](ButtonInputControl&) { events.push_back(L"begin"); };
        input.onChangeEnd = [this](ButtonInputControl&) { events.push_back(L"end"); };
    }
    ButtonInputControl input { area, 10, 10, 120, 20 };
    std::vector<std::wstring> events;
};

TEST_F(ButtonInput, OnlyMatchingTextsBecomeTheValue)
{
    click(50, 20);
    ASSERT_TRUE(input.edit->visible);
    type(L"abcd");
    EXPECT_EQ(input.valueText, L"ff0000") << "four characters store nothing";
    type(L"ef");
    EXPECT_EQ(input.valueText, L"abcdef");
    input.edit->procChar(1); // select all
    type(L"\b");
    EXPECT_EQ(input.valueText, L"") << "the default first, then the empty text the pattern accepts";
    key(0x0D);
    EXPECT_TRUE(input.button->visible);
    std::vector<std::wstring> expected { L"begin", L"change abcdef", L"change 000000", L"change ", L"end" };
    EXPECT_EQ(events, expected);
}

TEST_F(ButtonInput, OneChangeGroupPerEdit)
{
    // With * each prefix matches, so three typed characters store three values, all inside one
    // begin and end.
    input.pattern = L"^([0-9a-zA-Z]*)$";
    click(50, 20);
    type(L"abc");
    key(0x0D);
    std::vector<std::wstring> expected { L"begin", L"change a", L"change ab", L"change abc", L"end" };
    EXPECT_EQ(events, expected);
}

TEST_F(ButtonInput, APatternWithoutAGroupKeepsTheWholeText)
{
    input.pattern = L"[0-9a-zA-Z]{6}";
    input.setText(L"abc123", true, false);
    EXPECT_EQ(input.valueText, L"abc123");
    // Three characters fail the six-character pattern, and the default replaces the abc123 stored
    // just before.
    input.setText(L"abc", true, false);
    EXPECT_EQ(input.valueText, L"000000");
}

} // namespace
