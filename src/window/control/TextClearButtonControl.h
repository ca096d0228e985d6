// A text with a clear button that shows while the pointer is over the control.
#pragma once

#include <functional>
#include <string>

#include "window/WindowControlRenderTarget.h"

namespace Control {

class TextClearButtonControl : public Window::WindowControlRenderTarget {
public:
    using WindowControlRenderTarget::WindowControlRenderTarget;

    void procMouseEnter() override;
    void procMouseLeave() override;
    void procMouseMove(int x, int y) override;
    void procLButtonDown(int x, int y) override;
    void procHover() override;
    void procPaint() override;

    std::wstring text;
    bool clearShown = false;
    bool overClear = false;
    std::function<void()> onHover;
    std::function<void()> onClear;
    std::function<bool()> canClear;
    std::function<int()> backgroundBrush;
};

} // namespace Control
