// The mouse area of a bar's thumb: the bar repaints as the pointer comes, goes or loses
// its capture; pressing and dragging are the bar's own.
#pragma once

#include "window/WindowMouse.h"

namespace Control {

template <class Bar> class ThumbMouse : public Window::WindowMouse {
public:
    explicit ThumbMouse(Bar& bar)
        : WindowMouse(bar.window, &thumbRect, 300)
        , bar_(bar)
    {
    }
    void procMouseEnter() override { bar_.procPaint(); }
    void procMouseLeave() override { bar_.procPaint(); }
    void procCaptureLost() override { bar_.procPaint(); }
    Window::MouseRect thumbRect;

protected:
    Bar& bar_;
};

} // namespace Control
