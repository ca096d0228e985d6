// The slider input: value text, typed and calculated values (non-finite results are
// refused), dragging with its ratio and modifiers, keys during a drag, the wheel in
// the field, and the buttons' layout rule. Input runs through the mouse service.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "window/ControlFixture.h"
#include "window/control/SliderInputControl.h"

namespace {

using Control::SliderInputControl;

// The setting reader and the calculator are static, shared by all sliders, so the fixture installs
// the reader before a test builds its sliders. A key missing from settings yields the slider's own
// fallback.
class SliderInput : public TestSupport::ControlFixture {
protected:
    SliderInput()
    {
        SliderInputControl::setSettingReader([this](const std::string& key, int fallback) {
            auto found = settings.find(key);
            return found == settings.end() ? fallback : found->second;
        });
    }
    ~SliderInput() override
    {
        // The reader captures this fixture, so it must be cleared before the fixture goes away.
        // The calculator is cleared too, so that one set by a test does not reach the next.
        SliderInputControl::setSettingReader({});
        SliderInputControl::setCalculator({});
    }
    std::map<std::string, int> settings { { "SliderMoveMode", 0 } };
};

TEST_F(SliderInput, ValueTextFollowsTheStep)
{
    struct Case {
        double step, value;
        const wchar_t* text;
    };
    // The value is rounded to whole steps and the text takes its decimals from the step: 12.3456
    // at 0.001 is 12346 units, shown as 12.346. The -0.04 row also checks that a value rounded to
    // zero shows no minus sign.
    const Case cases[] = {
        { 0.01, 0.05, L"0.05" },
        { 0.01, -1.5, L"-1.50" },
        { 1, 42, L"42" },
        { 0.1, -0.04, L"0.0" }, // rounds to 0 units
        { 0.5, 1.5, L"3" }, // a step that is no power of ten shows the units
        { 0.001, 12.3456, L"12.346" },
    };
    for (const Case& c : cases) {
        SliderInputControl slider(area, 10, 10, 300, 20);
        slider.setRange(0, -1000, 1000, c.step);
        slider.setValue(c.value);
        EXPECT_EQ(slider.valueText, c.text) << c.step << " " << c.value;
    }
}

TEST_F(SliderInput, AValueMappingConvertsOnlyAtTheEdges)
{
    SliderInputControl slider(area, 10, 10, 300, 20);
    // Shown and typed in tenths of the stored value; the end point is told apart.
    std::vector<bool> endPoints;
    // The first function maps a stored value to the shown scale, the second maps it back, and 0.5
    // is the step on the shown scale.
    slider.setValueMapping(
        [&](double v, bool end) {
            endPoints.push_back(end);
            return v * 10.0;
        },
        [](double v, bool) { return v / 10.0; }, 0.5);
    slider.setRange(1, 0, 20, 0.01);
    // Checked right after setRange(), which converts four values; just the third is flagged as the
    // end point.
    EXPECT_EQ(endPoints, (std::vector<bool> { false, false, true, false }));
    EXPECT_EQ(slider.minimum, 0);
    // 20 maps to 200, and 200 / 0.5 = 400. The mapping's step counts here, not the 0.01 given to
    // setRange(), which would make 20000.
    EXPECT_EQ(slider.maximum, 400) << "200 internal units of the mapping step 0.5";
    // The stored 1 maps to 10, which is 20 units of 0.5; as 0.5 is no power of ten, the units are
    // shown.
    EXPECT_EQ(slider.valueText, L"20") << "the text shows the internal value";
    EXPECT_DOUBLE_EQ(slider.getValue(), 1.0);
    // Typed text is taken on the mapped scale, not as units: 35 / 10 = 3.5, whereas 35 units would
    // give 35 * 0.5 / 10 = 1.75.
    slider.setValueFromText(L"35", 0);
    EXPECT_DOUBLE_EQ(slider.getValue(), 3.5);
}

TEST_F(SliderInput, ZeroTextReplacesTheValueZero)
{
    SliderInputControl slider(area, 10, 10, 300, 20);
    slider.zeroText = L"auto";
    slider.setRange(0, -10, 10, 1);
    slider.formatValueText();
    // The value text itself stays empty at zero; the replacement appears only when the button
    // paints, so the test has to look at the drawn texts.
    EXPECT_EQ(slider.valueText, L"");
    target.draws.clear();
    slider.button->procPaint();
    EXPECT_EQ(target.texts(), std::vector<std::wstring> { L"auto" });
}

TEST_F(SliderInput, TypedTextsAndExpressions)
{
    struct Case {
        bool expressions;
        bool engine;
        const wchar_t* typed;
        double expected;
    };
    // The value starts at 7 with the default 1.
    const Case cases[] = {
        { false, false, L"0.123", 0.12 }, { false, false, L"", 1 }, // an emptied field means the default
        { false, false, L"x", 7 }, { false, false, L"abc", 7 }, { false, false, L" ", 7 }, { false, false, L"1,5", 1 },
        { false, false, L"5000", 100 }, // clamped
        { false, false, L"1e999", 7 }, // out of range keeps the value
        { true, true, L"2*3", 6 }, { true, false, L"2*3", 2 }, { true, true, L"0/0", 7 }, // a NaN result is refused
        { true, true, L"1/0", 7 }, // and so is an infinite one
        { true, true, L"(", 7 }, // the engine's error falls back to plain parsing, which finds nothing
    };
    for (const Case& c : cases) {
        SliderInputControl slider(area, 10, 10, 300, 20);
        slider.setRange(1, -100, 100, 0.01);
        slider.setValue(7);
        slider.setExpressionInput(c.expressions);
        // Expression input is set per slider but the calculator is shared, so a row without an
        // engine has to clear the one left by an earlier row.
        if (c.engine)
            SliderInputControl::setCalculator([](const std::string& text) -> std::optional<double> {
                if (text == "2*3")
                    return 6.0;
                if (text == "0/0")
                    return std::numeric_limits<double>::quiet_NaN();
                if (text == "1/0")
                    return std::numeric_limits<double>::infinity();
                // An empty result is how the engine reports an error; the "(" row ends up here.
                return std::nullopt;
            });
        else
            SliderInputControl::setCalculator({});
        int changes = 0;
        // Attached after setValue(7), so only the typed text is counted. A refused text must not
        // notify at all.
        slider.onValueChange = [&](SliderInputControl&) { ++changes; };
        slider.setValueFromText(c.typed, 0);
        EXPECT_DOUBLE_EQ(slider.getValue(), c.expected) << std::string(c.typed, c.typed + wcslen(c.typed));
        EXPECT_EQ(changes, c.expected == 7 ? 0 : 1);
    }
}

TEST_F(SliderInput, DragFollowsTheRatioAndTheNiceSteps)
{
    struct Case {
        int ratio;
        int pixels;
        double change;
    };
    // At ratio 100 a pixel moves the value by 1.0, which is 100 steps of 0.01, and at ratio 50 by
    // 0.5: 3 pixels give 1.5.
    const Case cases[] = { { 100, 3, 3.0 }, { 50, 3, 1.5 }, { 100, -2, -2.0 } };
    for (const Case& c : cases) {
        // Set before the slider is built, so the ratio is in place whenever the slider asks for
        // it.
        settings["SliderMoveRatio"] = c.ratio;
        SliderInputControl slider(area, 10, 10, 300, 20);
        slider.setRange(0, -100, 100, 0.01);
        int begins = 0;
        int ends = 0;
        slider.onChangeBegin = [&](SliderInputControl&) { ++begins; };
        slider.onChangeEnd = [&](SliderInputControl&) { ++ends; };
        send(Kind::mouseMove, 150, 20);
        send(Kind::leftDown, 150, 20);
        send(Kind::mouseMove, 150 + c.pixels, 20);
        send(Kind::leftUp, 150 + c.pixels, 20);
        EXPECT_DOUBLE_EQ(slider.getValue(), c.change) << c.ratio;
        EXPECT_EQ(begins, 1);
        EXPECT_EQ(ends, 1);
        EXPECT_TRUE(slider.button->visible) << "a drag does not open the field";
    }
}

TEST_F(SliderInput, ShiftInTheMiddleOfADragRebasesIt)
{
    SliderInputControl slider(area, 10, 10, 300, 20);
    slider.setRange(0, -100, 100, 0.01);
    send(Kind::mouseMove, 150, 20);
    send(Kind::leftDown, 150, 20);
    send(Kind::mouseMove, 153, 20);
    EXPECT_DOUBLE_EQ(slider.getValue(), 3.0);
    modifiers = Control::KeyState::shift;
    // The first move with Shift held only sets a new starting point, pointer 154 at value 3.0.
    // Measured from the press at 150 with the slow ratio, the value would fall to 0.4.
    send(Kind::mouseMove, 154, 20);
    EXPECT_DOUBLE_EQ(slider.getValue(), 3.0) << "no jump when the modifier changes";
    // Two pixels from the new start at 0.1 each: 3.0 + 0.2.
    send(Kind::mouseMove, 156, 20);
    EXPECT_DOUBLE_EQ(slider.getValue(), 3.2) << "slow steps of a tenth of the ratio";
    // Arrow keys during the drag step by one unit and carry the drag along.
    key(0x27);
    // The right arrow adds one step of 0.01. The next move adds its 0.1 to 3.21, not to the 3.2
    // from before the key; otherwise the drag would undo the key's change.
    EXPECT_DOUBLE_EQ(slider.getValue(), 3.21);
    send(Kind::mouseMove, 157, 20);
    EXPECT_DOUBLE_EQ(slider.getValue(), 3.31);
    send(Kind::leftUp, 157, 20);
}

TEST_F(SliderInput, AbsoluteModeFollowsThePointer)
{
    settings["SliderDirectMove"] = 1;
    SliderInputControl slider(area, 0, 10, 220, 20); // buttons 10 wide: the area is 10..210
    slider.setRange(0, 0, 100, 1);
    send(Kind::mouseMove, 110, 20);
    send(Kind::leftDown, 110, 20);
    // The press alone sets the value here, before any drag: (110 - 10) / 200 of the range 0 to 100
    // is 50. A pointer past the right end gives the maximum.
    EXPECT_DOUBLE_EQ(slider.getValue(), 50.0);
    send(Kind::mouseMove, 400, 20);
    EXPECT_DOUBLE_EQ(slider.getValue(), 100.0);
    send(Kind::leftUp, 400, 20);
}

TEST_F(SliderInput, AClickOpensTheFieldWhereTypingAndTheWheelChangeTheValue)
{
    SliderInputControl slider(area, 10, 10, 300, 20);
    slider.setRange(0, -100, 100, 0.01);
    click(150, 20);
    // The typing, wheel and keys below depend on the open field, so the test stops here if it did
    // not open.
    ASSERT_TRUE(slider.edit->visible);
    EXPECT_FALSE(slider.button->visible);
    EXPECT_EQ(Window::WindowMouseService::instance().focusMouse(), slider.edit.get());
    type(L"0.123");
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.12) << "the value follows the typing";
    // Typing leaves the text as entered although the value is rounded to 0.12. A wheel step does
    // rewrite the text from the new value.
    EXPECT_EQ(slider.edit->text, L"0.123");
    send(Kind::wheel, 150, 20, 120);
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.11) << "forward lowers";
    EXPECT_EQ(slider.edit->text, L"0.11");
    send(Kind::wheel, 150, 20, -120);
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.12);
    type(L"a");
    EXPECT_EQ(slider.edit->text, L"0.12") << "the filter keeps letters out";
    key(0x0D);
    EXPECT_TRUE(slider.button->visible);
    EXPECT_FALSE(slider.edit->visible);
    EXPECT_EQ(slider.valueText, L"0.12");
}

TEST_F(SliderInput, TypingInTheOpenedFieldKeepsLettersOutAndAnEmptiedFieldMeansTheDefault)
{
    struct Case {
        const char* name;
        std::vector<int> keys; // keys pressed after the field opened, before the typing
        const wchar_t* typed;
        const wchar_t* field;
        double value;
        int changes;
    };
    // The field opens on 12.50 with all of it selected; the default is 3.
    const Case cases[] = {
        { "letters after the value", { 0x23 }, L"abc", L"12.50", 12.5, 0 }, // End, then letters: refused
        { "the value deleted", {}, L"\b", L"", 3, 1 }, // Backspace on the selection
        { "deleted, then letters", {}, L"\babc", L"", 3, 1 },
        { "deleted, then a number", {}, L"\b42", L"42", 42, 3 }, // default, 4, 42
        // A letter typed over the selection deletes it and is refused: the field is empty.
        { "a letter over the selection", {}, L"q", L"", 3, 1 },
    };
    for (const Case& c : cases) {
        SliderInputControl slider(area, 10, 10, 300, 20);
        slider.setRange(3, -100, 100, 0.01);
        slider.setValue(12.5);
        // Counting starts after setValue(12.5) and before the click, so opening and closing the
        // field must not count as changes either.
        int changes = 0;
        slider.onValueChange = [&](SliderInputControl&) { ++changes; };
        click(150, 20);
        ASSERT_TRUE(slider.edit->visible) << c.name;
        for (int code : c.keys)
            key(code);
        type(c.typed);
        EXPECT_EQ(slider.edit->text, c.field) << c.name;
        key(0x0D);
        EXPECT_FALSE(slider.edit->visible) << c.name;
        EXPECT_DOUBLE_EQ(slider.getValue(), c.value) << c.name;
        EXPECT_EQ(changes, c.changes) << c.name;
    }
}

TEST_F(SliderInput, TabMovesBetweenTheSlidersOfAGroup)
{
    SliderInputControl first(area, 10, 10, 300, 20);
    SliderInputControl second(area, 10, 40, 300, 20);
    first.setRange(0, -10, 10, 1);
    second.setRange(0, -10, 10, 1);
    // The list order is the Tab order. It holds plain pointers to the two edit fields, so both
    // sliders have to outlive its use.
    auto group = std::make_shared<Control::EditFocusGroup::Members>(
        Control::EditFocusGroup::Members { first.edit.get(), second.edit.get() });
    first.edit->joinGroup(group);
    second.edit->joinGroup(group);
    int begins = 0;
    int ends = 0;
    first.onChangeBegin = [&](SliderInputControl&) { ++begins; };
    first.onChangeEnd = [&](SliderInputControl&) { ++ends; };
    click(150, 20);
    // The 5 replaces the selected text of the opened field and the Tab then moves on, so the 5
    // must already be in the value when the field closes.
    type(L"5\t");
    EXPECT_DOUBLE_EQ(first.getValue(), 5.0);
    EXPECT_FALSE(first.edit->visible) << "the first field closed";
    EXPECT_TRUE(second.edit->visible) << "and the next one opened";
    EXPECT_EQ(Window::WindowMouseService::instance().focusMouse(), second.edit.get());
    // The press and the typing are two changes: entering the field ends the first,
    // leaving it the second.
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(ends, 2);
}

TEST_F(SliderInput, StepButtonsRepeatWithinTheRange)
{
    SliderInputControl slider(area, 10, 10, 300, 20);
    slider.setRange(0, -1, 1, 1);
    int changes = 0;
    slider.onValueChange = [&](SliderInputControl&) { ++changes; };
    // The slider spans 10 to 310 and its buttons are 10 wide, so 305 hits the increment and 15 the
    // decrement. The second click finds the value at its maximum and must not notify.
    click(305, 20); // the increment at the right edge
    click(305, 20);
    EXPECT_DOUBLE_EQ(slider.getValue(), 1.0);
    EXPECT_EQ(changes, 1) << "clamped at the maximum";
    click(15, 20);
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.0);
}

TEST_F(SliderInput, NarrowSlidersHideTheirButtons)
{
    struct Case {
        int width;
        bool alwaysShown;
        bool shown;
    };
    // The value field is 77 pixels wide; buttons take 2 x 10.
    const Case cases[] = { { 97, false, true }, { 96, false, false }, { 60, true, true } };
    for (const Case& c : cases) {
        SliderInputControl slider(area, 10, 10, c.width, 20);
        slider.buttonsAlwaysShown = c.alwaysShown;
        // The flag is set after construction, so the layout has to be run again to take it into
        // account.
        slider.procMove();
        EXPECT_EQ(slider.increment->visible, c.shown) << c.width;
        EXPECT_EQ(slider.button->fullRect.w, c.shown ? c.width - 20 : c.width) << c.width;
    }
}

} // namespace
