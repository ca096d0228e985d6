// Scroll bar arithmetic and requests, the text field's bar, and the layout control's
// fractional box.
#include <gtest/gtest.h>

#include <vector>

#include "window/ControlFixture.h"
#include "window/control/EditControl.h"
#include "window/control/EditScrollBarControl.h"
#include "window/control/LayoutControl.h"
#include "window/control/RectControl.h"
#include "window/control/ScrollBarControl.h"

namespace {

using Control::ScrollBarControl;

// The empty body only gives the suite its name; the area, click and send used by the tests are
// inherited from the fixture.
class ScrollBar : public TestSupport::ControlFixture { };

TEST_F(ScrollBar, ArrowsShrinkOnShortBars)
{
    struct Case {
        int w, h;
        int arrow, track;
    };
    // Two arrows and the track always fill these heights: 12 + 12 + 6 = 30, 20 + 20 + 200 = 240,
    // and 0 + 0 + 4 = 4, where no room is left for arrows.
    const Case cases[] = { { 20, 30, 12, 6 }, { 20, 240, 20, 200 }, { 2, 4, 0, 4 } };
    for (const Case& c : cases) {
        ScrollBarControl bar(area, 0, 0, c.w, c.h);
        EXPECT_TRUE(bar.vertical);
        EXPECT_EQ(bar.arrowSize, c.arrow) << c.h;
        EXPECT_EQ(bar.trackLength, c.track) << c.h;
    }
}

TEST_F(ScrollBar, ThumbPagesArrowsAndRequests)
{
    ScrollBarControl bar(area, 0, 0, 20, 240);
    bar.minimum = 0;
    bar.maximum = 99;
    // Both ends of the view count, so 0 to 9 is 10 of the 100 units, a fraction of 0.1. On the 200
    // pixel track that is 0 to 20, and the thumb reaches 3 pixels further at each end: -3 and 23.
    bar.setView(0, 9);
    EXPECT_FLOAT_EQ(bar.thumbStartFraction, 0.0f);
    EXPECT_FLOAT_EQ(bar.thumbEndFraction, 0.1f);
    EXPECT_FLOAT_EQ(bar.thumbStartPixels, -3.0f);
    EXPECT_FLOAT_EQ(bar.thumbEndPixels, 23.0f);
    std::vector<int> requests;
    // The handler records the request but does not move the view, so each action below is worked
    // out from start 0.
    bar.onScroll = [&](ScrollBarControl&, int start) { requests.push_back(start); };
    click(10, 150); // the track below the thumb
    click(10, 230); // the second arrow
    bar.scrollTo(500);
    bar.scrollTo(0); // the current start: nothing
    send(Kind::wheel, 10, 150, -120);
    // A page is 9 and an arrow 1; 500 is cut to 99 - 9 = 90, and the wheel notch asks for 1.
    EXPECT_EQ(requests, (std::vector<int> { 9, 1, 90, 1 }));
}

TEST_F(ScrollBar, ThumbDragScalesByTheTrack)
{
    ScrollBarControl bar(area, 0, 0, 20, 240);
    bar.maximum = 99;
    bar.setView(0, 9);
    std::vector<int> requests;
    bar.onScroll = [&](ScrollBarControl& b, int start) {
        requests.push_back(start);
        b.setView(start, start + 9);
    };
    // With a 20 pixel arrow before the track, the thumb covers about y 17 to 43, so a press at 25
    // grabs it.
    send(Kind::mouseMove, 10, 25);
    send(Kind::leftDown, 10, 25);
    send(Kind::mouseMove, 10, 45); // 20 pixels of 200: a tenth of 99
    send(Kind::leftUp, 10, 45);
    // A tenth of 99 is 9.9, which is cut down to 9, and the release adds no second request.
    EXPECT_EQ(requests, std::vector<int> { 9 });
}

TEST_F(ScrollBar, TextFieldBarFollowsTheFieldAndScrollsIt)
{
    Control::RectControl box(area, 0, 0, 220, 44);
    Control::EditControl edit(box, 0, 200);
    Control::EditScrollBarControl bar(box, edit, 200, 20);
    edit.setText(L"1\n2\n3\n4\n5\n6");
    edit.updateScroll();
    // The 84 pixels of text over six lines make 14 a line, so one step is two lines.
    EXPECT_EQ(bar.step, 28);
    EXPECT_EQ(bar.maximum, 11 + 84) << "a quarter of the field (at most a line) past the text";
    EXPECT_EQ(bar.viewEnd - bar.viewStart, 36);
    bar.scrollTo(40);
    EXPECT_EQ(edit.scrollY, 40);
    EXPECT_EQ(bar.viewStart, 40);
}

TEST_F(ScrollBar, LayoutControlFractionsOfItsBox)
{
    Control::LayoutControl layout(area, 0, 0, 300, 100);
    layout.leftFraction = 0.5f;
    layout.updateLayout();
    EXPECT_EQ(layout.fullRect, (Window::MouseRect { 150, 0, 150, 100 }));
    // The child's own x is 0; it lands at 150 because it is placed from the layout's computed box.
    Control::RectControl child(layout, 0, 0, 0, 0);
    EXPECT_EQ(child.fullRect.x, 150);
    EXPECT_EQ(Window::WindowMouseService::instance().findMouse(nullptr, 10, 10), nullptr)
        << "the layout control takes no input";
}

} // namespace
