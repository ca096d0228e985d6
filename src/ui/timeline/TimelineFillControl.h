// A plain part of the timeline pane: filled with the background and, for the scene
// button, the current scene's name. The scroll bars and the zoom gauge take these places
// once the toolkit's controls exist.
#pragma once

#include <functional>
#include <string>

#include "window/Painter.h"
#include "window/WindowControl.h"

namespace Window {
class StyleBrushList;
}

namespace Component {

class TimelineFillControl : public Window::WindowControl {
public:
    TimelineFillControl(Window::LayoutVector& area, int x, int y, int w, int h, Window::StyleBrushList& brushes,
        Window::TextFormat format);
    void procPaint() override;
    void procLButtonDown(int x, int y) override;
    void procContextMenu(int x, int y) override;
    void procHover() override;

    // The text shown, read at each paint; empty: none.
    std::function<std::wstring()> text;
    // Runs on a left press; empty: the press does nothing.
    std::function<void()> onClick;
    std::function<void()> onContextMenu;
    std::function<void()> onHover;

private:
    Window::StyleBrushList& brushes_;
    Window::TextFormat format_;
};

} // namespace Component
