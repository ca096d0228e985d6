// A drawn scroll bar with two repeat arrows, a draggable thumb, paging and the wheel.
// It never scrolls anything: it asks its owner through onScroll, and shows what the
// owner gives back through setView.
#pragma once

#include <functional>
#include <memory>

#include "window/LayoutVector.h"
#include "window/WindowControlRenderTarget.h"
#include "window/control/RepeatClickButtonControl.h"
#include "window/control/ThumbMouse.h"

namespace Control {

class ScrollBarControl : public Window::WindowControlRenderTarget {
public:
    ScrollBarControl(Window::WindowControl& parent, int x, int y, int w, int h);
    ScrollBarControl(Window::LayoutVector& area, int x, int y, int w, int h);
    ~ScrollBarControl() override;

    void setView(int start, int end);
    void scrollTo(int position);
    void scrollToRatio(float fraction);

    void procLButtonDown(int x, int y) override;
    void procWheel(int x, int y, int delta) override;
    void procPaint() override;
    void procMove() override;

    class BarMouse : public ThumbMouse<ScrollBarControl> {
    public:
        using ThumbMouse::ThumbMouse;
        void procLButtonDown(int x, int y) override;
        void procDrag(int dx, int dy) override;
    };

    int backgroundBrush;
    int minimum = 0;
    int maximum = 0;
    int viewStart = 0;
    int viewEnd = 0;
    int step = 1;
    bool vertical = true;
    int arrowSize = 0;
    int trackLength = 0;
    float thumbStartFraction = 0.0f;
    float thumbEndFraction = 1.0f;
    float thumbStartPixels = 0.0f;
    float thumbEndPixels = 0.0f;
    int viewStartAtPress = 0;
    std::function<void(ScrollBarControl&, int)> onScroll;
    Window::LayoutVector arrowArea;
    std::unique_ptr<RepeatClickButtonControl> firstArrow;
    std::unique_ptr<RepeatClickButtonControl> secondArrow;
    std::unique_ptr<BarMouse> thumb;

private:
    void initialize(int w, int h);
    void updateThumb();
};

} // namespace Control
