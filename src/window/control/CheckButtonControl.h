// A button with an on/off state toggled by each click; derived buttons draw their
// own content over the background.
#pragma once

#include <optional>

#include "window/control/ButtonControl.h"

namespace Control {

class CheckButtonControl : public ButtonControl {
public:
    CheckButtonControl(Window::LayoutVector& area, int x, int y, int w, int h);
    CheckButtonControl(Window::WindowControl& parent, int x, int y, int w, int h);

    void procPaint() override;
    // The tick mark when on; drawn after the background.
    virtual void drawContent(Window::Painter& painter);
    // The callback runs after each toggle.
    void setClickCallback(std::function<void(CheckButtonControl&)> callback);

    bool on = false;
    bool framed = true;
    int backgroundBrush;
    std::function<void(CheckButtonControl&)> onCheck;
    std::function<int()> backgroundProvider;
};

} // namespace Control
