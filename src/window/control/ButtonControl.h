// The base of every drawn button: the click runs at the press, hover shows a tooltip.
#pragma once

#include <functional>
#include <string>

#include "window/WindowControlRenderTarget.h"

namespace Control {

class ButtonControl : public Window::WindowControlRenderTarget {
public:
    ButtonControl(Window::LayoutVector& area, int x, int y, int w, int h);
    ButtonControl(Window::WindowControl& parent, int x, int y, int w, int h);

    void procLButtonDown(int x, int y) override;
    void procMouseEnter() override { procPaint(); }
    void procMouseLeave() override { procPaint(); }
    void procCaptureLost() override { procPaint(); }
    void procHover() override;
    void procPaint() override { }

    // The body colour for the button's state.
    int stateBrush() const;

    std::function<void(ButtonControl&)> onClick;
    std::wstring toolTip;
};

} // namespace Control
