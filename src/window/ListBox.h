// The one popup list box: callers fill it with choices, open it under a control, and
// the row pressed with the mouse (or stepped to with the wheel) runs its callback.
#pragma once

#include <functional>
#include <string>

namespace Platform::Gui {
class Surface;
}

namespace Window {

class WindowMouse;

class ListBox {
public:
    // Hides and empties the list; no row is current.
    static void initialize();
    // Adds a choice; returns its row. current: this is the value now set.
    static int addItem(const std::wstring& text, std::function<void()> callback, bool current = false);
    // Opens under the control at x, y, w, h (client coordinates of window), or above it
    // when there is no room below; mainWindowHeight limits the list to a quarter of it.
    static void show(Platform::Gui::Surface& window, int x, int y, int w, int h, WindowMouse* owner,
        int mainWindowHeight, int screenBottom);
    static void hide();
    static void select();
    static void moveSelection(int delta);
    static bool isShown();
    static WindowMouse* owner();

    // Where the list goes: its top in screen coordinates and its height.
    static void placement(int screenY, int controlHeight, int rows, int rowHeight, int mainWindowHeight,
        int screenBottom, int& top, int& height);
};

} // namespace Window
