// Press, repeat timer and release of the repeat-click button.
#include "window/control/RepeatClickButtonControl.h"

#include "foundation/Timer.h"
#include "platform/os/SystemMetrics.h"
#include "window/WindowMouseService.h"

namespace Control {

// Clicks once at the press, again after a delay, then at a steady rate until the mouse capture is
// lost. One timer serves both phases, and its callbacks hold a bare pointer to the button, so the
// destructor stops it too.
RepeatClickButtonControl::RepeatClickButtonControl(Window::LayoutVector& area)
    : IconButtonControl(area, 0, 0, 0, 0, nullptr)
{
}

RepeatClickButtonControl::RepeatClickButtonControl(Window::LayoutVector& area, const Glyph* glyph_)
    : IconButtonControl(area, 0, 0, 0, 0, glyph_)
{
}

RepeatClickButtonControl::RepeatClickButtonControl(Window::WindowControl& parent, int x, int w, const Glyph* glyph_)
    : IconButtonControl(parent, x, 0, w, 0, glyph_)
{
    selected = true;
}

RepeatClickButtonControl::RepeatClickButtonControl(
    Window::WindowControl& parent, int x, int y, int w, int h, const Glyph* glyph_)
    : IconButtonControl(parent, x, y, w, h, glyph_)
{
}

RepeatClickButtonControl::~RepeatClickButtonControl() { stopTimer(); }

unsigned RepeatClickButtonControl::repeatDelay()
{
    // A delay setting of 1 gives 500.
    return unsigned(Platform::Os::SystemMetrics::current()->keyboardDelay() + 1) * 250u;
}

unsigned RepeatClickButtonControl::repeatInterval()
{
    // Adding 2 keeps the divisor above zero at setting 0, which gives 500; setting 31 gives 30.
    return 1000u / unsigned(Platform::Os::SystemMetrics::current()->keyboardSpeed() + 2);
}

void RepeatClickButtonControl::stopTimer()
{
    if (timer_)
        System::Timer::clear(timer_);
}

void RepeatClickButtonControl::procLButtonDown(int, int)
{
    if (onPress)
        onPress(*this);
    pressed = true;
    mouseService->setDragMoved();
    procPaint();
    if (onClick)
        onClick(*this);
    // The first expiry switches the timer over to the repeat rate.
    System::Timer::set(timer_, repeatDelay(), [this] {
        // The timer is set again before the click, so a handler that ends the press stops the
        // repeat timer as well.
        System::Timer::set(timer_, repeatInterval(), [this] {
            if (onClick)
                onClick(*this);
        });
        if (onClick)
            onClick(*this);
    });
}

void RepeatClickButtonControl::procCaptureLost()
{
    // Stopping first means no repeat click can follow onPressEnd.
    stopTimer();
    procPaint();
    if (onPressEnd)
        onPressEnd(*this);
}

} // namespace Control
