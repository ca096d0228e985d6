// An invisible container giving its children a fractional sub-rectangle of its layout
// box; it never takes mouse input and draws nothing itself.
#pragma once

#include "window/WindowControl.h"

namespace Control {

class LayoutControl : public Window::WindowControl {
public:
    LayoutControl(Window::LayoutVector& area, int x, int y, int w, int h);
    LayoutControl(Window::WindowControl& parent, int x, int y, int w, int h);

    void updateLayout() override;
    void procPaint() override { }

    float leftFraction = 0.0f;
    float topFraction = 0.0f;
    float rightFraction = 1.0f;
    float bottomFraction = 1.0f;

private:
    void leaveInput();
};

} // namespace Control
