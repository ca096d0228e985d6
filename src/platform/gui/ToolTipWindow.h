// The one tooltip window of the program: a small top-most window showing a text at a
// screen point. When and how long it shows is the toolkit's business.
#pragma once

#include <string>

namespace Platform::Gui {

class ToolTipWindow {
public:
    // Shows (or moves) the tip with its top-left at x, y in screen coordinates, kept
    // from leaving the screen on the right.
    static void show(int x, int y, const std::wstring& text);
    static void hide();
    static std::wstring text();
    // The pointer's position on the screen and the height of the cursor below it.
    static void cursorPosition(int& x, int& y);
    static int cursorHeight();
};

} // namespace Platform::Gui
