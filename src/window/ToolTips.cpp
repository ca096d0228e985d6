// Tooltip states: inactive, or active with a timeout mode. Showing again while active
// only moves the tip and changes its text and timeout.
#include "window/ToolTips.h"

#include "foundation/TranslateService.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/ToolTipWindow.h"

namespace Window {

ToolTips::State& ToolTips::state()
{
    static State instance;
    return instance;
}

void ToolTips::clearTimer()
{
    State& s = state();
    if (s.timer)
        Platform::Gui::MainLoop::killThreadTimer(s.timer);
    s.timer = 0;
}

void ToolTips::onTimer(uintptr_t)
{
    clearTimer();
    if (state().timeout != 0 && state().active)
        ToolTips::hide();
}

void ToolTips::show(int x, int y, const std::wstring& text, int timeout)
{
    State& s = state();
    if (timeout != 0) {
        s.timeout = timeout;
        clearTimer();
        if (timeout > 0)
            s.timer = Platform::Gui::MainLoop::setThreadTimer(0, unsigned(timeout), onTimer);
    } else if (s.timeout != 0) {
        s.timeout = 0;
        clearTimer();
    }
    // Hints and input errors are the program's own texts: shown through the language's
    // message table (a text it has no entry for, such as a file name, stays as it is).
    // At most 1023 characters are shown.
    const std::wstring shown = Translate::TranslateService::shown(Translate::TranslateService::Message, text);
    Platform::Gui::ToolTipWindow::show(x, y, shown.substr(0, 1023));
    s.active = true;
}

void ToolTips::showAtCursor(const std::wstring& text, int timeout)
{
    int x = 0;
    int y = 0;
    Platform::Gui::ToolTipWindow::cursorPosition(x, y);
    show(x, y + Platform::Gui::ToolTipWindow::cursorHeight(), text, timeout);
}

void ToolTips::hide()
{
    State& s = state();
    if (!s.active)
        return;
    s.active = false;
    s.timeout = 0;
    clearTimer();
    Platform::Gui::ToolTipWindow::hide();
}

void ToolTips::hideOnMouseMove()
{
    if (state().timeout < 0)
        hide();
}

bool ToolTips::isShown() { return state().active; }

} // namespace Window
