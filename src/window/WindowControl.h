// The base of every control inside a pane: an input receiver whose rectangle comes
// from four layout values against its parent, clipped to the parent's visible part.
#pragma once

#include "window/LayoutVector.h"
#include "window/WindowMouse.h"

namespace Window {

class WindowControl : public WindowMouse {
public:
    // A top-level control of the area.
    WindowControl(LayoutVector& area, int x, int y, int w, int h);
    // A control nested under parent, in the parent's area.
    WindowControl(WindowControl& parent, int x, int y, int w, int h);
    ~WindowControl() override;

    virtual void procPaint() = 0;
    virtual void procMove() { }
    // Negative x or y count from the right or bottom edge; a w or h of 0 or less
    // reaches that edge minus its size.
    virtual void updateLayout();
    void setRect(int left, int top, int right, int bottom);

    LayoutVector* area;
    MouseRect visibleRect;
    MouseRect fullRect;
    int layoutX;
    int layoutY;
    int layoutW;
    int layoutH;
    const MouseRect* clipRect;
    const MouseRect* layoutParent;

protected:
    // True when there is something to draw.
    bool canPaint() const { return visible && visibleRect.w > 0 && visibleRect.h > 0; }

private:
    void applyLayoutRule();
};

} // namespace Window
