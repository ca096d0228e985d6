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
    static int timeout();
};

} // namespace Window
