// The control layout rule, clipping to the parent's visible part, scrolling areas and
// the order of the area's list.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "window/WindowControl.h"
#include "window/WindowMouseService.h"

namespace Window {
// Printed as {x,y,w,h} in failures.
std::ostream& operator<<(std::ostream& out, const MouseRect& r)
{
    return out << "{" << r.x << "," << r.y << "," << r.w << "," << r.h << "}";
}
} // namespace Window

namespace {

using Window::MouseRect;

class Box : public Window::WindowControl {
public:
    using WindowControl::WindowControl;
    void procPaint() override { painted.push_back(this); }
    static inline std::vector<Box*> painted;
};

// The area clips to and is measured from the same pane rectangle. Its own rectangles are computed
// before a control is added, since controls are laid out against them.
class ControlArea : public testing::Test {
protected:
    ControlArea()
    {
        area.clipRect = &pane;
        area.sourceRect = &pane;
        area.updateLayoutRect();
    }
    // Declared before area, which keeps pointers to it, so it is also destroyed after area.
    MouseRect pane { 10, 20, 300, 200 };
    Window::LayoutVector area;
};

TEST_F(ControlArea, LayoutValuesAgainstTheParent)
{
    struct Case {
        int x, y, w, h;
        MouseRect full;
        MouseRect visible;
    };
    // A negative x or y counts from the far edge: x -50 gives 10 + 300 - 50 = 260. A width or
    // height of 0 or less is measured from the parent's size and reduced by the offset: 300 - 5 -
    // 5 = 290. It stops at 0, as with -400, and a control outside the pane gets an empty visible
    // part at the edge.
    const Case cases[] = {
        { 0, 0, 0, 0, { 10, 20, 300, 200 }, { 10, 20, 300, 200 } },
        { -50, 0, 50, 0, { 260, 20, 50, 200 }, { 260, 20, 50, 200 } },
        { 5, 5, -5, -5, { 15, 25, 290, 190 }, { 15, 25, 290, 190 } },
        { 0, -24, 0, 24, { 10, 196, 300, 24 }, { 10, 196, 300, 24 } },
        { 0, 0, -400, 0, { 10, 20, 0, 200 }, { 10, 20, 0, 200 } },
        { 400, 0, 10, 10, { 410, 20, 10, 10 }, { 310, 20, 0, 10 } },
    };
    for (const Case& c : cases) {
        Box box(area, c.x, c.y, c.w, c.h);
        EXPECT_EQ(box.fullRect, c.full) << c.x << "," << c.y << "," << c.w << "," << c.h;
        EXPECT_EQ(box.visibleRect, c.visible) << c.x << "," << c.y << "," << c.w << "," << c.h;
        EXPECT_EQ(box.zOrder, 201);
    }
}

TEST_F(ControlArea, NestedControlsClipToTheParentsVisiblePartAndScrollWithTheArea)
{
    Box parent(area, 150, 0, 300, 50); // its right half lies outside the pane
    // Its right half runs past the parent's visible end at 310, so 50 of the 100 pixels remain.
    Box child(parent, 100, 0, 100, 20);
    EXPECT_EQ(child.zOrder, 202);
    EXPECT_EQ(child.fullRect, (MouseRect { 260, 20, 100, 20 }));
    EXPECT_EQ(child.visibleRect, (MouseRect { 260, 20, 50, 20 }));

    area.offsetY = 30;
    // Scrolling by 30 moves the parent to y -10 to 40, of which 20 to 40 is visible. The child
    // ends at 10, above the pane's top, and keeps no height.
    area.updateLayoutRect();
    EXPECT_EQ(parent.fullRect, (MouseRect { 160, -10, 300, 50 }));
    EXPECT_EQ(parent.visibleRect, (MouseRect { 160, 20, 150, 20 }));
    EXPECT_EQ(child.visibleRect, (MouseRect { 260, 20, 50, 0 })) << "scrolled above the top edge";
    Window::WindowMouseService::instance().releaseGuard();
    // The point at y 15 lies within the parent's full rectangle but above its visible part, so it
    // must hit nothing.
    EXPECT_EQ(Window::WindowMouseService::instance().findMouse(nullptr, 270, 15), nullptr);
}

TEST_F(ControlArea, DestroyingAControlKeepsTheOrderOfTheOthers)
{
    Box a(area, 0, 0, 10, 10);
    // Held by pointer so that it can be destroyed while its neighbours on both sides still exist.
    auto b = std::make_unique<Box>(area, 0, 0, 10, 10);
    Box c(area, 0, 0, 10, 10);
    b.reset();
    EXPECT_EQ(area.controls, (std::vector<Window::WindowControl*> { &a, &c }));
}

} // namespace
