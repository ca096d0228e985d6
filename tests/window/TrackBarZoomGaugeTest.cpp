// Track bar ranges, geometry, press-then-drag requests; zoom gauge segments, pointer
// mapping and wheel stepping at the ends of the table.
#include <gtest/gtest.h>

#include <vector>

#include "edit/FrameZoomTable.h"
#include "window/ControlFixture.h"
#include "window/StyleBrushList.h"
#include "window/control/TrackBarControl.h"
#include "window/control/ZoomGaugeControl.h"

namespace {

using Control::TrackBarControl;
using Control::ZoomGaugeControl;

// Drives both controls with synthetic mouse and wheel events, or calls them directly, and compares
// the values they ask for with ones worked out by hand. The controls report a wanted value through
// a callback, and in the drag and wheel tests the handler stores it back, so the next event starts
// from the new state. Drawing is checked through the recorded draws of the fixture's target.
class TrackBar : public TestSupport::ControlFixture { };

TEST_F(TrackBar, RangesClampIntoTheBar)
{
    TrackBarControl bar(area, 0, 0, 200, 16);
    // A negative argument becomes the minimum, with 0 as the maximum.
    bar.setRange(-50);
    EXPECT_EQ(bar.minimum, -50);
    EXPECT_EQ(bar.maximum, 0);
    bar.setRange(100);
    bar.storePosition(500);
    EXPECT_EQ(bar.position, 100);
    bar.setSelection(80, 20);
    EXPECT_EQ(bar.range1Start, 80);
    EXPECT_EQ(bar.range1End, 80) << "an end before its start is moved to the start";
    // Narrowing the range also pulls in what was stored before: position 100 and selection start
    // 80 both become 50.
    bar.setRange(50);
    EXPECT_EQ(bar.position, 50);
    EXPECT_EQ(bar.range1Start, 50);
}

TEST_F(TrackBar, PositionsAreCellsOfTheTrack)
{
    TrackBarControl bar(area, 0, 0, 206, 16); // t = max(3, 12 x 0.2) = 3, thumb 6, track 200
    bar.setRange(1);
    bar.storePosition(1);
    EXPECT_EQ(bar.trackLength, 200);
    // The range 0..1 has two positions, so each cell is 200 / 2 = 100 wide and position 1 starts
    // at 100.
    EXPECT_FLOAT_EQ(bar.thumbX, 100.0f) << "position 1 of 0..1 is mid-track";
    EXPECT_EQ(bar.thumb->thumbRect, (Window::MouseRect { 100, 0, 6, 16 }));
}

TEST_F(TrackBar, APressMovesThereAndTheSameDragContinuesWithTheThumb)
{
    TrackBarControl bar(area, 0, 0, 206, 16);
    bar.setRange(200);
    std::vector<int> requests;
    bar.onPositionRequest = [&](TrackBarControl& b, int32_t p) {
        requests.push_back(p);
        // Storing the position brings the thumb under the pointer, which lets the same press go on
        // as a drag.
        b.storePosition(p);
    };
    // Half the thumb, 3, comes off the pointer's x: 103 asks for 100 and 113 for 110. Beyond the
    // track the request is held at 200.
    send(Kind::mouseMove, 103, 8);
    send(Kind::leftDown, 103, 8);
    EXPECT_EQ(requests, std::vector<int> { 100 });
    send(Kind::mouseMove, 113, 8);
    send(Kind::mouseMove, 400, 8);
    send(Kind::mouseMove, 500, 8);
    send(Kind::leftUp, 500, 8);
    EXPECT_EQ(requests, (std::vector<int> { 100, 110, 200 })) << "the maximum is asked once";
}

class ZoomGauge : public TestSupport::ControlFixture { };

TEST_F(ZoomGauge, SegmentsAndPointerMapping)
{
    ZoomGaugeControl gauge(area, 0, 0, 270, 12); // 26 segments of 10, margin 5
    EXPECT_EQ(gauge.segmentCount, 26);
    EXPECT_EQ(gauge.segmentWidth, 10);
    EXPECT_EQ(gauge.leftMargin, 5);
    struct Case {
        int x;
        int32_t zoom;
    };
    // Five pixels, half a segment, make one table entry here: 0, 5, 10 and 15 give 25, 30, 35 and
    // 40. Points beyond the entries give the first or the last one.
    const Case cases[]
        = { { 5, 30 }, { 10, 35 }, { 0, 25 }, { -20, 20 }, { 264, 100000 }, { 269, 100000 }, { 15, 40 } };
    for (const Case& c : cases) {
        int32_t chosen = -1;
        // 1 is none of the expected zooms, so each case is a change from the current value, even
        // where two cases in a row expect 100000.
        gauge.zoom.value = 1;
        gauge.onZoomChange = [&](ZoomGaugeControl&, const Edit::FrameZoom& z) { chosen = z.value; };
        gauge.zoomAtPointer(c.x);
        EXPECT_EQ(chosen, c.zoom) << c.x;
    }
    ZoomGaugeControl narrow(area, 0, 0, 40, 12);
    EXPECT_EQ(narrow.segmentWidth, 1);
}

TEST_F(ZoomGauge, WheelStepsAlongTheTableAndStopsAtItsEnds)
{
    ZoomGaugeControl gauge(area, 0, 0, 270, 12);
    std::vector<int32_t> chosen;
    gauge.onZoomChange = [&](ZoomGaugeControl& g, const Edit::FrameZoom& z) {
        chosen.push_back(z.value);
        g.zoom.value = z.value;
    };
    gauge.zoom.value = 1200; // between entries: snaps down first
    send(Kind::wheel, 50, 6, 120);
    // At the last entry a step up reports nothing, so three wheel events leave only two values in
    // chosen.
    gauge.zoom.value = 100000;
    send(Kind::wheel, 50, 6, 120);
    send(Kind::wheel, 50, 6, -120);
    EXPECT_EQ(chosen, (std::vector<int32_t> { 1500, 75000 }));
    EXPECT_EQ(Edit::FrameZoomTable::step(10, -1), 20);
}

TEST_F(ZoomGauge, LitSegmentsDrawInTheOnColour)
{
    ZoomGaugeControl gauge(area, 0, 0, 270, 12);
    gauge.litSegments = 3;
    target.draws.clear();
    gauge.procPaint();
    // One draw comes before the 26 segments, so segment i is draws[i + 1]: with three lit,
    // draws[4] is the first unlit one.
    ASSERT_EQ(target.draws.size(), 27u);
    EXPECT_EQ(target.draws[1].color, uint32_t(Window::StyleBrushList::ZoomGauge));
    EXPECT_EQ(target.draws[4].color, uint32_t(Window::StyleBrushList::ZoomGaugeOff));
    EXPECT_EQ(target.draws[4].w, 9) << "one pixel of each segment is the gap";
}

} // namespace
