// Labels, text buttons, the wheel-stepping button and the clear button: where text is
// placed, when the clear button shows and acts, and when the wheel is taken.
#include <gtest/gtest.h>

#include <string>

#include "window/ControlFixture.h"
#include "window/StyleBrushList.h"
#include "window/control/TextButtonControl.h"
#include "window/control/TextButtonWheelControl.h"
#include "window/control/TextClearButtonControl.h"
#include "window/control/TextControl.h"
#include "window/control/TextIconButtonControl.h"

namespace {

using TestSupport::DrawRecord;

class TextControls : public TestSupport::ControlFixture {
public:
    const DrawRecord* firstText() const
    {
        for (const DrawRecord& d : target.draws)
            if (d.kind == DrawRecord::label)
                return &d;
        return nullptr;
    }
};

TEST_F(TextControls, TextPlacementByAlignment)
{
    struct Case {
        int alignment;
        bool frame;
        int width;
        int x, y; // relative to the control
    };
    // "abcdef" is 42 x 14; the controls are 20 high.
    const Case cases[] = {
        { 0, false, 100, 0, 3 },
        { 1, false, 100, 29, 3 },
        { 3, true, 100, 2, 2 },
        { 0, true, 100, 2, 5 },
    };
    for (const Case& c : cases) {
        Control::TextControl label(area, 10, 10, c.width, 20, L"abcdef", c.alignment);
        if (c.frame)
            label.frameBrush = Window::StyleBrushList::Border;
        target.draws.clear();
        label.procPaint();
        const DrawRecord* text = firstText();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->x - 10, c.x) << c.alignment << c.frame;
        EXPECT_EQ(text->y - 10, c.y) << c.alignment << c.frame;
    }
    Control::TextControl label(area, 10, 10, 100, 20, L"x", 0);
    EXPECT_EQ(Window::WindowMouseService::instance().findMouse(nullptr, 20, 15), nullptr) << "labels take no input";
}

TEST_F(TextControls, NarrowTextButtonsStartTheTextAtThree)
{
    for (const int alignment : { 0, 2, 1 }) {
        Control::TextButtonControl button(area, 10, 10, 30, 20, alignment);
        button.text = L"abcdefgh";
        target.draws.clear();
        button.procPaint();
        const DrawRecord* text = firstText();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->x - 10, 3) << alignment;
    }
}

// The line of a text button (a setting row's list button among them) is centred in the
// button above its frame's lower edge, two pixels, whatever its height: a margin at the
// top pushed a text hardly lower than the button down, its descenders under that edge.
// A top-left text keeps its margin.
TEST_F(TextControls, TextButtonLineIsCentredAboveTheLowerEdge)
{
    struct Case {
        int alignment, height;
    };
    // The texts are 14 high.
    const Case cases[] = { { 0, 16 }, { 1, 16 }, { 2, 16 }, { 1, 18 }, { 0, 30 }, { 1, 31 }, { 2, 30 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.alignment) + " in " + std::to_string(c.height));
        Control::TextButtonControl button(area, 10, 10, 100, c.height, c.alignment);
        button.text = L"abcdef";
        target.draws.clear();
        button.procPaint();
        const DrawRecord* text = firstText();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->y, 10);
        EXPECT_EQ(text->h, c.height - 2);
    }
    Control::TextButtonControl topLeft(area, 10, 10, 100, 30, 3);
    topLeft.text = L"abcdef";
    target.draws.clear();
    topLeft.procPaint();
    const DrawRecord* text = firstText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->x - 10, 3);
    EXPECT_EQ(text->y - 10, 3);
}

// The text of a button with an icon (a colour row's name): in the middle of the button's
// height, whatever its height, clear of the icon when it fits beside it and cut before
// the icon when it does not.
TEST_F(TextControls, TextBesideAnIconIsCentredInTheHeightAndClearOfTheIcon)
{
    struct Case {
        int height;
        const wchar_t* text;
        bool withIcon;
        int x; // relative to the control
    };
    // The texts are 14 high and 7 a character; the buttons 100 wide.
    const Case cases[] = {
        { 24, L"abcdef", false, 29 }, { 24, L"abcdef", true, 17 },
        { 16, L"abcdef", true, 21 }, // hardly higher than the text
        { 16, L"abcdefghijklm", true, 3 }, // too long to be centred beside the icon
    };
    const Window::Bitmap icon { 1, 1, nullptr };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + (c.withIcon ? " with the icon" : ""));
        Control::TextIconButtonControl button(area, 10, 10, 100, c.height);
        button.text = c.text;
        button.icon = c.withIcon ? &icon : nullptr;
        button.updateLayout();
        target.draws.clear();
        button.procPaint();
        const DrawRecord* text = firstText();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->x - 10, c.x);
        // The painter centres the line in its box: the box's middle is the button's, and
        // it ends within the button, whose edge would cover the text's foot.
        EXPECT_EQ(2 * text->y + text->h, 2 * 10 + c.height);
        EXPECT_GE(text->h, 14);
        EXPECT_LE(text->y + text->h, 10 + c.height);
        if (c.withIcon && c.x > 3) {
            EXPECT_LE(text->x + 7 * int(std::wstring(c.text).size()), button.iconControl->iconRect.x);
        }
        // A text too long for the part beside the icon is cut where the icon's picture
        // begins (3 inside its square), never drawn under it.
        if (c.withIcon) {
            EXPECT_LE(text->x + text->w, button.iconControl->iconRect.x + 3);
        }
    }
}

TEST_F(TextControls, ClearButtonShowsOnlyWhenItMayAndActsOnlyInItsSquare)
{
    Control::TextClearButtonControl field(area, 10, 10, 200, 20);
    send(Kind::mouseMove, 50, 15);
    EXPECT_FALSE(field.clearShown) << "no clear callback";
    send(Kind::mouseMove, 300, 250);
    bool allowed = false;
    int cleared = 0;
    field.onClear = [&] { ++cleared; };
    field.canClear = [&] { return allowed; };
    send(Kind::mouseMove, 50, 15);
    EXPECT_FALSE(field.clearShown) << "not allowed";
    send(Kind::mouseMove, 300, 250);
    allowed = true;
    send(Kind::mouseMove, 50, 15);
    EXPECT_TRUE(field.clearShown);
    send(Kind::leftDown, 50, 15);
    send(Kind::leftUp, 50, 15);
    EXPECT_EQ(cleared, 0) << "a press outside the square";
    send(Kind::mouseMove, 205, 15);
    EXPECT_TRUE(field.overClear);
    send(Kind::leftDown, 205, 15);
    send(Kind::leftUp, 205, 15);
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(field.clearShown);
}

TEST_F(TextControls, WheelButtonTakesTheWheelOnlyUnderThePointer)
{
    Control::TextButtonWheelControl button(area, 10, 10, 80, 20, 0);
    int wheeled = 0;
    button.onWheel = [&](Control::TextButtonWheelControl&, int delta) { wheeled += delta; };
    send(Kind::mouseMove, 200, 200);
    send(Kind::wheel, 20, 15, 120);
    EXPECT_EQ(wheeled, 0);
    send(Kind::mouseMove, 20, 15);
    send(Kind::wheel, 20, 15, 120);
    EXPECT_EQ(wheeled, 120);
    button.acceptWheel = [](Control::TextButtonWheelControl&) { return false; };
    send(Kind::wheel, 20, 15, -120);
    EXPECT_EQ(wheeled, 120);
}

} // namespace
