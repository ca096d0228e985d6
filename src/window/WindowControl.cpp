// The layout rule and the clipping every control shares.
#include "window/WindowControl.h"

#include <algorithm>

namespace Window {

// Lays out the controls of an area: the area's rectangle is taken from its source and shifted by
// the offsets, then each control recomputes its full rectangle from its four layout values, clips
// it, and gets procMove. A nested control reads its parent's fullRect and visibleRect through
// pointers, so the parent must be laid out first. Constructors append to the area's list, which
// puts a parent ahead of its children.
void LayoutVector::updateLayoutRect()
{
    if (sourceRect)
        rect = *sourceRect;
    rect.x -= offsetX;
    rect.y -= offsetY;
    // Index loop: a control may register or remove others while it moves.
    for (size_t i = 0; i < controls.size(); ++i) {
        WindowControl* control = controls[i];
        control->updateLayout();
        control->procMove();
    }
}

WindowControl::WindowControl(LayoutVector& area_, int x, int y, int w, int h)
    : WindowMouse(area_.window, &visibleRect, area_.zOrder + 1)
    , area(&area_)
    , layoutX(x)
    , layoutY(y)
    , layoutW(w)
    , layoutH(h)
    , clipRect(area_.clipRect)
    , layoutParent(&area_.rect)
{
    area->controls.push_back(this);
    applyLayoutRule();
}

WindowControl::WindowControl(WindowControl& parent, int x, int y, int w, int h)
    : WindowMouse(parent.window, &visibleRect, parent.zOrder + 1)
    , area(parent.area)
    , layoutX(x)
    , layoutY(y)
    , layoutW(w)
    , layoutH(h)
    , clipRect(&parent.visibleRect)
    , layoutParent(&parent.fullRect)
{
    parentReceiver = &parent;
    area->controls.push_back(this);
    applyLayoutRule();
}

WindowControl::~WindowControl()
{
    auto& list = area->controls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void WindowControl::updateLayout() { applyLayoutRule(); }

void WindowControl::applyLayoutRule()
{
    const MouseRect parent = layoutParent ? *layoutParent : MouseRect {};
    // With a parent at x 100 and width 200, a layoutX of 10 gives left 110 and -30 gives 270; a
    // layoutW of -5 gives right 295. The max keeps the size from going negative.
    int left = layoutX >= 0 ? parent.x + layoutX : parent.x + parent.w + layoutX;
    int top = layoutY >= 0 ? parent.y + layoutY : parent.y + parent.h + layoutY;
    int right = layoutW > 0 ? left + layoutW : std::max(left, parent.x + parent.w + layoutW);
    int bottom = layoutH > 0 ? top + layoutH : std::max(top, parent.y + parent.h + layoutH);
    setRect(left, top, right, bottom);
}

void WindowControl::setRect(int left, int top, int right, int bottom)
{
    fullRect = { left, top, right - left, bottom - top };
    // Without a clip rectangle nothing is visible yet.
    const MouseRect clip = clipRect ? *clipRect : MouseRect {};
    // Both edges are clamped, so a control outside the clip gets size 0: edges 120 and 150 against
    // a clip of 0 to 100 both become 100.
    visibleRect.x = std::min(std::max(left, clip.x), clip.x + clip.w);
    visibleRect.y = std::min(std::max(top, clip.y), clip.y + clip.h);
    visibleRect.w = std::min(std::max(right, clip.x), clip.x + clip.w) - visibleRect.x;
    visibleRect.h = std::min(std::max(bottom, clip.y), clip.y + clip.h) - visibleRect.y;
}

} // namespace Window
