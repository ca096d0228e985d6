// The one popup list of the program: a list of texts in a popup window, following the
// mouse and reporting the row pressed. Which row runs what is the toolkit's business.
#pragma once

#include <functional>
#include <string>

namespace Platform::Gui {

class Surface;

class PopupList {
public:
    struct Handlers {
        std::function<void(int row, bool ctrl)> pressed; // a left press on a row (-1: none)
        std::function<void()> closed; // Esc, a click elsewhere, focus loss
    };

    static void setHandlers(Handlers handlers);
    static void clear();
    static int addRow(const std::wstring& text);
    static int rowCount();
    static int rowHeight();
    static int currentRow();
    static void setCurrentRow(int row);
    // Opens at x, y (screen) with that size, showing row current at the top.
    static void open(int x, int y, int width, int height, int current);
    static void close();
    // The bottom edge of the virtual screen (the lowest screen's), below which no list opens.
    static int screenBottom();
};

} // namespace Platform::Gui
