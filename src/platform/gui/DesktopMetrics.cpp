// The desktop's metrics from Qt's style hints and primary screen.
#include "platform/gui/DesktopMetrics.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace Platform::Gui {
namespace {

// The toolkit gives the whole cycle; the caret stays on for half of it. No cycle at all
// is the desktop's "do not blink", which a caret that stays on honours.
int caretBlinkTimeOf(int cycle, int unreported)
{
    if (cycle < 0)
        return unreported;
    if (cycle == 0)
        return Os::SystemMetrics::steadyCaretTime;
    return std::clamp(cycle / 2, Os::SystemMetrics::minCaretBlinkTime, Os::SystemMetrics::steadyCaretTime);
}

// The level the repeat button and the settings turn back into 1000 / (level + 2) ms, so that
// a held key repeats at the desktop's rate wherever that lies in 2 to 33 a second.
int keyboardSpeedOf(int repeatsPerSecond, int unreported)
{
    if (repeatsPerSecond <= 0)
        return unreported;
    return std::clamp(repeatsPerSecond - 2, 0, 31);
}

// 0 asks for a drag at the first move; the toolkit needs a pixel to tell a click from one.
int dragDistanceOf(int distance, int unreported) { return distance < 0 ? unreported : std::max(distance, 1); }

// No interval would make a double click impossible: taken as not reported. A very long one
// would make any two clicks one double click.
int doubleClickTimeOf(int interval, int unreported) { return interval <= 0 ? unreported : std::min(interval, 5000); }

// From half to five times the usual 96: the layout the DPI scales stays usable.
int systemDpiOf(double dpi, int unreported)
{
    if (!(dpi > 0))
        return unreported;
    return std::clamp(static_cast<int>(std::lround(dpi)), 48, 480);
}

} // namespace

DesktopMetrics::Reported DesktopMetrics::read()
{
    Reported reported;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return reported;
    const QStyleHints* hints = QGuiApplication::styleHints();
    reported.cursorFlashTime = hints->cursorFlashTime();
    reported.startDragDistance = hints->startDragDistance();
    reported.doubleClickInterval = hints->mouseDoubleClickInterval();
    reported.keyRepeatRate = hints->keyboardAutoRepeatRate();
    // The toolkit runs unscaled, so the screen's size is in the pixels its input counts.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        reported.screenWidth = screen->size().width();
        reported.screenHeight = screen->size().height();
        reported.logicalDpi = screen->logicalDotsPerInch();
    }
    return reported;
}

DesktopMetrics::DesktopMetrics(const Reported& reported)
    : keyboardSpeed_(keyboardSpeedOf(reported.keyRepeatRate, SystemMetrics::keyboardSpeed()))
    , caretBlinkTime_(caretBlinkTimeOf(reported.cursorFlashTime, SystemMetrics::caretBlinkTime()))
    , dragDistance_(dragDistanceOf(reported.startDragDistance, SystemMetrics::dragWidth()))
    , doubleClickTime_(doubleClickTimeOf(reported.doubleClickInterval, SystemMetrics::doubleClickTime()))
    , systemDpi_(systemDpiOf(reported.logicalDpi, SystemMetrics::systemDpi()))
    , screenWidth_(SystemMetrics::screenWidth())
    , screenHeight_(SystemMetrics::screenHeight())
{
    // A screen is one size or the other, never half the desktop's and half the default.
    if (reported.screenWidth > 0 && reported.screenHeight > 0) {
        screenWidth_ = reported.screenWidth;
        screenHeight_ = reported.screenHeight;
    }
}

int DesktopMetrics::keyboardSpeed() const { return keyboardSpeed_; }
int DesktopMetrics::caretBlinkTime() const { return caretBlinkTime_; }
int DesktopMetrics::dragWidth() const { return dragDistance_; }
int DesktopMetrics::dragHeight() const { return dragDistance_; }
int DesktopMetrics::doubleClickTime() const { return doubleClickTime_; }
int DesktopMetrics::systemDpi() const { return systemDpi_; }
int DesktopMetrics::screenWidth() const { return screenWidth_; }
int DesktopMetrics::screenHeight() const { return screenHeight_; }

} // namespace Platform::Gui
