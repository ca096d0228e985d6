// The one tracking tooltip: hover hints that go at the next mouse move, input errors
// that go after a time, and hints that stay until their owner hides them.
#pragma once

#include <cstdint>
#include <string>

namespace Window {

class ToolTips {
public:
    // timeout in ms: 0 stays until hidden, > 0 hidden after that time, < 0 hidden at
    // the next mouse move. The text is looked up in the language's message table.
    static void show(int x, int y, const std::wstring& text, int timeout);
    static void showAtCursor(const std::wstring& text, int timeout);
    static void hide();
    static void hideOnMouseMove();
    static bool isShown();

private:
    // The one tip: whether it shows, its timeout mode and the timer that hides it.
    struct State {
        bool active = false;
        int timeout = 0;
        uintptr_t timer = 0;
    };
    static State& state();
    static void clearTimer();
    static void onTimer(uintptr_t);
    friend struct ToolTipsProbe; // tests read the timeout of the tip shown
};

} // namespace Window
