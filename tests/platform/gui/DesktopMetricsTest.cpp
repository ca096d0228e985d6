// The desktop's metrics: what the toolkit reports, held to the ranges the controls rely on,
// and read from the toolkit itself on the offscreen desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>

#include <cmath>
#include <string>

#include "platform/gui/DesktopMetrics.h"
#include "support/GuiApplication.h"

// Checks how desktop settings become the metrics that controls read, first from hand-made reports
// and then from live Qt hints and the primary screen. Reports go into a DesktopMetrics, whose
// answers are compared with fixed numbers or with those of a plain SystemMetrics, the fallback for
// missing or senseless values. The environment is registered during static initialisation, before
// the tests run, because the last test needs a running QApplication; GoogleTest owns and deletes
// it.
static auto* const guiEnvironment
    = testing::AddGlobalTestEnvironment(new TestSupport::QtApplicationEnvironment<QApplication>);

namespace {

using Platform::Gui::DesktopMetrics;
using Platform::Os::SystemMetrics;

// The order here is DPI, width, height, whereas a report lists width, height, DPI; the
// brace-initialised cases below depend on both orders.
struct Metrics {
    int caretBlinkTime;
    int drag;
    int doubleClickTime;
    int keyboardSpeed;
    int dpi;
    int screenWidth;
    int screenHeight;
};

// Takes the base class, so the built-in answers and the desktop's are read through the same calls.
// Width and height of the drag area are folded into one number once they are found equal.
Metrics metricsOf(const SystemMetrics& metrics)
{
    EXPECT_EQ(metrics.dragWidth(), metrics.dragHeight()) << "the toolkit has one drag distance";
    return { metrics.caretBlinkTime(), metrics.dragWidth(), metrics.doubleClickTime(), metrics.keyboardSpeed(),
        metrics.systemDpi(), metrics.screenWidth(), metrics.screenHeight() };
}

void expectMetrics(const Metrics& actual, const Metrics& expected)
{
    EXPECT_EQ(actual.caretBlinkTime, expected.caretBlinkTime) << "caret blink";
    EXPECT_EQ(actual.drag, expected.drag) << "drag distance";
    EXPECT_EQ(actual.doubleClickTime, expected.doubleClickTime) << "double click";
    EXPECT_EQ(actual.keyboardSpeed, expected.keyboardSpeed) << "key repeat speed";
    EXPECT_EQ(actual.dpi, expected.dpi) << "DPI";
    EXPECT_EQ(actual.screenWidth, expected.screenWidth) << "screen width";
    EXPECT_EQ(actual.screenHeight, expected.screenHeight) << "screen height";
}

} // namespace

TEST(DesktopMetrics, TheToolkitsValuesBecomeTheProgramsWithinTheirRanges)
{
    const SystemMetrics builtIn;
    // Fallbacks are taken from the built-in object instead of being written out, so the cases stay
    // right if its values change.
    const Metrics defaults = metricsOf(builtIn);
    const int steady = SystemMetrics::steadyCaretTime;
    struct Case {
        const char* desktop;
        DesktopMetrics::Reported reported; // flash cycle, drag, double click, repeats/s, w, h, dpi
        Metrics expected; // caret, drag, double click, speed, dpi, w, h
    };
    // The caret time is half the flash cycle, so 1200 gives 600, while a cycle of 2 gives 1 and is
    // raised to 50. A cycle of 0 or a huge one gives the steady value. The key speed is the repeat
    // rate less 2, held to 0 to 31: 25 gives 23 and 100 gives 31. DPI is rounded, then held to 48
    // to 480, so 143.6 gives 144. A screen with one side missing loses both to the defaults.
    const Case cases[] = {
        { "a 4K screen at 200 % with a slow key repeat", { 1200, 10, 400, 10, 3840, 2160, 192.0 },
            { 600, 10, 400, 8, 192, 3840, 2160 } },
        { "the caret's blinking switched off", { 0, 3, 250, 25, 1366, 768, 96.0 },
            { steady, 3, 250, 23, 96, 1366, 768 } },
        { "nothing reported", {}, defaults },
        { "more than the ranges hold", { 400000000, 500, 60000, 100, 640, 480, 3000.0 },
            { steady, 500, 5000, 31, 480, 640, 480 } },
        { "less than they hold", { 2, 0, 1, 1, 800, 600, 20.4 }, { 50, 1, 1, 0, 48, 800, 600 } },
        { "nonsense", { -7, -1, -300, -30, 0, 900, -96.0 }, defaults },
        { "a screen with one side only, a fractional DPI", { 1000, 8, 500, 33, 2560, 0, 143.6 },
            { 500, 8, 500, 31, 144, defaults.screenWidth, defaults.screenHeight } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        const DesktopMetrics metrics(c.reported);
        expectMetrics(metricsOf(metrics), c.expected);
        // What the toolkit does not know stays the built-in answer.
        EXPECT_EQ(metrics.keyboardDelay(), builtIn.keyboardDelay());
        EXPECT_EQ(metrics.userInterfaceLanguage(), builtIn.userInterfaceLanguage());
        EXPECT_EQ(metrics.installedMemoryKb(), builtIn.installedMemoryKb());
    }
}

// The repeat button and the settings turn the level back into an interval: a held key
// repeats as often as the desktop says.
TEST(DesktopMetrics, AHeldKeyRepeatsAtTheDesktopsRate)
{
    // The rates 2 and 33 are the ends of the range, giving levels 0 and 31.
    for (int rate : { 2, 5, 15, 30, 33 }) {
        DesktopMetrics::Reported reported;
        reported.keyRepeatRate = rate;
        const DesktopMetrics metrics(reported);
        // Compares whole milliseconds, as a timer interval would be: rate 15 gives level 13, and
        // 1000 / (13 + 2) is 66 on both sides.
        EXPECT_EQ(1000 / (metrics.keyboardSpeed() + 2), 1000 / rate) << rate << " repeats a second";
    }
}

// On the offscreen desktop: the style hints a desktop sets, the primary screen it has.
TEST(DesktopMetrics, ReadsTheToolkitsStyleHintsAndPrimaryScreen)
{
    // These hints belong to the whole application, so changes made here would reach later tests
    // unless undone.
    QStyleHints* hints = QGuiApplication::styleHints();
    struct Case {
        int flashCycle;
        int dragDistance;
        int doubleClickInterval;
        int caretBlinkTime;
        int drag;
    };
    // The halving and the lower drag limit show here too: a cycle of 530 gives 265, and a drag
    // distance of 0 gives 1.
    const Case cases[] = {
        { 1200, 13, 321, 600, 13 },
        { 0, 0, 700, SystemMetrics::steadyCaretTime, 1 },
        { 530, 4, 150, 265, 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("cursor flash " + std::to_string(c.flashCycle));
        hints->setCursorFlashTime(c.flashCycle);
        hints->setStartDragDistance(c.dragDistance);
        hints->setMouseDoubleClickInterval(c.doubleClickInterval);
        const DesktopMetrics metrics(DesktopMetrics::read());
        // The checks in this loop must not end the test early, or the hints would stay changed;
        // EXPECT carries on where ASSERT would return.
        EXPECT_EQ(metrics.caretBlinkTime(), c.caretBlinkTime);
        EXPECT_EQ(metrics.dragWidth(), c.drag);
        EXPECT_EQ(metrics.doubleClickTime(), c.doubleClickInterval);
    }
    // Back to the platform's own hints.
    hints->setCursorFlashTime(-1);
    hints->setStartDragDistance(-1);
    hints->setMouseDoubleClickInterval(-1);

    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr) << "the offscreen desktop has a screen";
    const DesktopMetrics metrics(DesktopMetrics::read());
    EXPECT_EQ(metrics.screenWidth(), screen->size().width());
    EXPECT_EQ(metrics.screenHeight(), screen->size().height());
    EXPECT_EQ(metrics.systemDpi(), std::lround(screen->logicalDotsPerInch()));
    const int rate = hints->keyboardAutoRepeatRate();
    // Stops here because the next check divides by the rate, and a rate of 1 would be held at
    // level 0, giving 500 against 1000.
    ASSERT_GE(rate, 2);
    EXPECT_EQ(1000 / (metrics.keyboardSpeed() + 2), 1000 / rate);
}
