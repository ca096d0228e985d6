// An icon button that repeats its click while held: once at the press, once after the
// key-repeat delay, then at the key-repeat rate until release.
#pragma once

#include <cstdint>

#include "window/control/IconButtonControl.h"

namespace Control {

class RepeatClickButtonControl : public IconButtonControl {
public:
    // Placed and given a glyph by its owner (the scroll bar's arrows).
    explicit RepeatClickButtonControl(Window::LayoutVector& area);
    RepeatClickButtonControl(Window::LayoutVector& area, const Glyph* glyph);
    // A framed step button at x with width w, the parent's full height.
    RepeatClickButtonControl(Window::WindowControl& parent, int x, int w, const Glyph* glyph);
    // A child button at an explicit place (the slider's step buttons).
    RepeatClickButtonControl(Window::WindowControl& parent, int x, int y, int w, int h, const Glyph* glyph);
    ~RepeatClickButtonControl() override;

    void procLButtonDown(int x, int y) override;
    void procCaptureLost() override;

    // The desktop's key-repeat delay and interval in ms.
    static unsigned repeatDelay();
    static unsigned repeatInterval();

    std::function<void(RepeatClickButtonControl&)> onPress;
    std::function<void(RepeatClickButtonControl&)> onPressEnd;

private:
    void stopTimer();
    uintptr_t timer_ = 0;
};

} // namespace Control
