// A check button showing one bitmap for each state.
#pragma once

#include "window/control/CheckButtonControl.h"

namespace Control {

class CheckBitmapButtonControl : public CheckButtonControl {
public:
    CheckBitmapButtonControl(Window::LayoutVector& area, int x, int y, int w, int h, bool framed);
    CheckBitmapButtonControl(Window::WindowControl& parent, int x, int y, int w, int h, bool framed);
    void drawContent(Window::Painter& painter) override;

    const Window::Bitmap* bitmapOn = nullptr;
    const Window::Bitmap* bitmapOff = nullptr;
};

} // namespace Control
