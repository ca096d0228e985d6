// Buttons: the click at the press, check toggling with its callback and background
// rule, glyph colours, and the repeat-click timing on the main loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>
#include <vector>

#include "platform/os/SystemMetrics.h"
#include "window/ControlFixture.h"
#include "window/StyleBrushList.h"
#include "window/control/CheckBitmapButtonControl.h"
#include "window/control/CheckButtonControl.h"
#include "window/control/CheckTextButtonControl.h"
#include "window/control/IconButtonControl.h"
#include "window/control/RepeatClickButtonControl.h"
#include "window/control/TextButtonControl.h"

namespace {

using Window::StyleBrushList;

// Checks buttons from two sides on the fixture's area. Mouse records sent through the mouse
// service drive the clicks, which callbacks count, while procPaint is called directly and read
// back from the recorded draws, where a colour is simply the brush id. The repeat-click case also
// runs the Qt event loop and swaps the installed system metrics until after its release.
class Buttons : public TestSupport::ControlFixture { };

TEST_F(Buttons, TheClickRunsAtThePressAndLeavingDoesNotCancelIt)
{
    Control::TextButtonControl button(area, 10, 10, 80, 20, 0);
    int clicks = 0;
    button.onClick = [&](Control::ButtonControl&) { ++clicks; };
    send(Kind::mouseMove, 20, 15);
    send(Kind::leftDown, 20, 15);
    EXPECT_EQ(clicks, 1);
    // This point lies in the 400 by 300 pane but outside the button, which spans 10 to 90 across
    // and 10 to 30 down, so the later count shows the release there neither adds nor withdraws a
    // click.
    send(Kind::mouseMove, 300, 200);
    EXPECT_TRUE(send(Kind::leftUp, 300, 200)) << "the release is reported as handled";
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, CheckButtonsToggleThenCallBack)
{
    Control::CheckButtonControl check(area, 10, 10, 20, 20);
    std::vector<bool> seen;
    // The callback records the state it sees, so the expected true, false also proves the order: a
    // callback run before the toggle would give false, true.
    check.setClickCallback([&](Control::CheckButtonControl& c) { seen.push_back(c.on); });
    click(15, 15);
    click(15, 15);
    EXPECT_EQ(seen, (std::vector<bool> { true, false }));
}

TEST_F(Buttons, CheckBackgroundsByStateAndFrame)
{
    struct Case {
        bool framed, on;
        uint32_t fill;
    };
    const Case cases[] = {
        { true, true, StyleBrushList::ButtonBody },
        { true, false, StyleBrushList::Grouping },
        { false, true, StyleBrushList::Grouping },
        { false, false, StyleBrushList::Grouping },
    };
    for (const Case& c : cases) {
        Control::CheckBitmapButtonControl check(area, 10, 10, 20, 20, c.framed);
        check.on = c.on;
        // The list keeps growing across paints, so it is emptied to make front() the background of
        // this case and the size its own count: one fill plus four edges is 5.
        target.draws.clear();
        check.procPaint();
        ASSERT_FALSE(target.draws.empty());
        EXPECT_EQ(target.draws.front().color, c.fill) << c.framed << c.on;
        EXPECT_EQ(target.draws.size(), c.framed ? 5u : 1u) << "a frame is four edges";
    }
}

TEST_F(Buttons, PlainIconButtonsDrawTheGlyphInTheButtonColour)
{
    Control::IconButtonControl icon(area, 10, 10, 20, 20, &Control::Glyph::arrowUp);
    target.draws.clear();
    icon.procPaint();
    ASSERT_EQ(target.draws.size(), 1u) << "no ground";
    EXPECT_EQ(target.draws[0].color, uint32_t(StyleBrushList::ButtonBody));
    // Selecting puts a ground under the glyph, so the glyph is looked for at index 1 instead of 0,
    // now in the text colour.
    icon.selected = true;
    target.draws.clear();
    icon.procPaint();
    EXPECT_EQ(target.draws[1].color, uint32_t(StyleBrushList::Text));
}

TEST_F(Buttons, StyleIdsNameTheirEntries)
{
    struct Case {
        int id;
        const char* name;
    };
    const Case cases[] = { { StyleBrushList::ButtonBody, "ButtonBody" },
        { StyleBrushList::ZoomGaugeOffHover, "ZoomGaugeOffHover" },
        { StyleBrushList::ObjectVideoSelect, "ObjectVideoSelect" }, { StyleBrushList::ObjectSection, "ObjectSection" },
        { StyleBrushList::FrameRangeSelect, "FrameRangeSelect" }, { StyleBrushList::FrameCursor, "FrameCursor" } };
    for (const Case& c : cases)
        EXPECT_STREQ(StyleBrushList::entryName(c.id), c.name);
}

// Fixes the keyboard timing so the repeat test does not depend on the machine's own settings.
class QuickKeys : public Platform::Os::SystemMetrics {
public:
    int keyboardDelay() const override { return 0; } // 250 ms
    int keyboardSpeed() const override { return 31; } // 30 ms
};

TEST_F(Buttons, RepeatClicksAtThePressAfterTheDelayThenAtTheRate)
{
    auto previous = Platform::Os::SystemMetrics::install(std::make_shared<QuickKeys>());
    // Built without a rectangle: the size comes from the layout fields, and updateLayout has to
    // follow them so that the press at 5, 5 lands on the button.
    Control::RepeatClickButtonControl button(area);
    button.layoutW = 20;
    button.layoutH = 20;
    button.updateLayout();
    std::vector<qint64> at;
    QElapsedTimer clock;
    int ends = 0;
    button.onClick = [&](Control::ButtonControl&) { at.push_back(clock.elapsed()); };
    button.onPressEnd = [&](Control::RepeatClickButtonControl&) { ++ends; };
    clock.start();
    send(Kind::mouseMove, 5, 5);
    send(Kind::leftDown, 5, 5);
    // No events have been processed yet, so this first click can only come from the press itself,
    // not from a timer.
    ASSERT_EQ(at.size(), 1u);
    // Nominal clicks fall at about 0, 250, 280 and 310 ms; the 5000 ms limit ends the wait if
    // repeats never come.
    while (at.size() < 4 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    send(Kind::leftUp, 5, 5);
    Platform::Os::SystemMetrics::install(previous);
    ASSERT_GE(at.size(), 4u);
    // Timers may fire a little early (coarse timers) and late on a busy machine.
    EXPECT_GE(at[1], 200) << "the second click waits for the delay";
    EXPECT_EQ(ends, 1);
    // Counted after the release, then events are run once more, so a repeat timer still pending
    // and due would show as an extra click.
    size_t count = at.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(at.size(), count) << "nothing after the release";
}

} // namespace
