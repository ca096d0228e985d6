// The base of every drawn button: the click runs at the press, hover shows a tooltip.
#pragma once

#include <functional>
#include <memory>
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
    // A drawing scope for a button that shows a value; a disabled one is only filled with
    // the grouping colour and gets none.
    std::unique_ptr<Window::Painter> beginValueDraw() const;
    // The value's text in the middle of the button.
    void drawCentredText(Window::Painter& painter, const std::wstring& text, const Window::TextFormat& font) const;

    std::function<void(ButtonControl&)> onClick;
    std::wstring toolTip;
};

} // namespace Control
