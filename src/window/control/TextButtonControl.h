// A button showing a text. Alignment 0: centred; 1: left with a drop-down arrow;
// 2: centred and cut with an ellipsis; other values: top-left.
#pragma once

#include "window/control/ButtonControl.h"

namespace Control {

class TextButtonControl : public ButtonControl {
public:
    TextButtonControl(Window::LayoutVector& area, int x, int y, int w, int h, int alignment);
    TextButtonControl(Window::WindowControl& parent, int x, int y, int w, int h, int alignment);

    void procPaint() override;
    void paint(Window::Painter& painter);

    std::wstring text;
    int alignment;
};

} // namespace Control
