// Which object, which part of it and which section point lie under the pointer, and the
// frames a dragged frame snaps to, at one pixel per frame.
#include <gtest/gtest.h>

#include "TimelineFixture.h"
#include "ui/timeline/ObjectHitTest.h"

namespace {

using Component::HitPart;
using TimelineTest::Fixture;

// Checks how a pointer pixel becomes a hit and how a frame becomes a snap offset, on objects
// placed in a live scene. The tests place objects with the fixture's add and then query the area's
// hitTest(). The first three narrow down from the object near the pointer to the part of it, and
// to what a layer lock leaves of that. The last two follow snapFrame, whose distance argument goes
// in as the reach and comes back as a signed offset.
TEST_F(Fixture, NearestEdgeWinsAndTheEarlierObjectOnATie)
{
    auto a = add(0, 0, 95);
    auto b = add(0, 105, 200);
    auto c = add(1, 300, 399);
    const auto& hit = area->hitTest();
    EXPECT_EQ(hit.findObjectAt(x(100), y(0)), a) << "both edges 5 frames away: the earlier object";
    EXPECT_EQ(hit.findObjectAt(x(102), y(0)), b);
    EXPECT_EQ(hit.findObjectAt(x(150), y(0)), b);
    EXPECT_EQ(hit.findObjectAt(x(250), y(0)), nullptr);
    EXPECT_EQ(hit.findObjectAt(x(350), y(1)), c);
    EXPECT_EQ(hit.findObjectAt(x(350), y(0)), nullptr);
    EXPECT_EQ(hit.findObjectAt(x(350), -5), nullptr) << "above the rows";
}

TEST_F(Fixture, PartsUnderThePointer)
{
    auto plain = add(0, 100, 299);
    // Points are reported counting from 1, and -1 means none: frame 5 is point 1, frame 150 is
    // point 2. At pixel 2 the start edge is 2 away and point 1 is 3 away; at pixel 3 it is the
    // other way round.
    auto points = add(1, 0, 299, { 5, 150 });
    struct Case {
        const char* name;
        std::shared_ptr<Edit::Object> object;
        int px;
        HitPart part;
        int point;
    } cases[] = {
        { "start edge", plain, 104, HitPart::startEdge, -1 },
        { "end edge", plain, 295, HitPart::endEdge, -1 },
        { "body", plain, 200, HitPart::body, -1 },
        { "point 8 pixels away", points, 158, HitPart::sectionPoint, 2 },
        { "point 9 pixels away", points, 159, HitPart::body, -1 },
        { "edge strictly nearer than the point", points, 2, HitPart::startEdge, -1 },
        { "point nearer than the edge", points, 3, HitPart::sectionPoint, 1 },
        { "point as near as the edge", points, 2 + 1 - 1, HitPart::startEdge, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = area->hitTest().getHitPart(*c.object, x(c.px));
        EXPECT_EQ(hit.part, c.part);
        EXPECT_EQ(hit.point, c.point);
    }
}

TEST_F(Fixture, LockedLayerHitsOnlyTheBody)
{
    auto object = add(0, 100, 299, { 50 });
    scene().getLayerSlot(0).layer->lock = 1;
    // The start edge, the section point (100 + 50, as points count from the object's start) and
    // the end edge.
    for (int px : { 100, 150, 299 }) {
        const auto hit = area->hitTest().getHitPart(*object, x(px));
        EXPECT_EQ(hit.part, HitPart::body) << px;
        EXPECT_EQ(hit.point, -1) << px;
    }
}

TEST_F(Fixture, SnapTakesTheFirstOfEquallyNearTargets)
{
    add(0, 0, 49); // end + 1 = 50
    auto upper = add(1, 60, 99, { 20 }); // start 60, point 80, end + 1 = 100
    const auto& hit = area->hitTest();
    int distance = hit.snapDistance();
    ASSERT_EQ(distance, 9);
    // Frame 55 is 5 away from both 50 and 60. The call overwrites distance, hence the reset to 9
    // before later calls.
    hit.snapFrame(55, distance, false, false, false);
    EXPECT_EQ(distance, -5) << "layer 0 is searched first";
    distance = 9;
    hit.snapFrame(83, distance, false, false, false);
    EXPECT_EQ(distance, -3) << "a section point";
    distance = 9;
    service->selectObject(upper, false);
    // Without the selected object the nearest target is 50, 33 frames off, so distance keeps its
    // incoming value.
    hit.snapFrame(83, distance, true, false, false);
    EXPECT_EQ(distance, 9) << "selected objects are passed over when asked";
    scene().cursorFrame = 86;
    hit.snapFrame(83, distance, true, false, true);
    EXPECT_EQ(distance, 3) << "the cursor";
}

TEST_F(Fixture, TempoGridUsesBarsWhenBeatsAreTooDense)
{
    add(0, 0, 10000);
    view->tempoGrid = 1;
    scene().videoRate = 30;
    scene().videoScale = 1;
    scene().tempoBeatTime = 4;
    scene().tempoOffsetTime = 0;
    Component::ObjectHitTest::TempoGrid grid;
    struct Case {
        float bpm;
        int zoom;
        bool usable;
        bool bars;
    } cases[] = {
        { 120, 10000, true, false }, // a beat is 15 frames: 15 pixels
        { 120, 3000, true, true }, // 4.5 pixels a beat, 18 a bar
        { 120, 1000, true, true }, // 1.5 a beat, 6 a bar
        { 120, 500, false, true }, // 0.75 and 3: neither
        { 0, 10000, false, true }, // no tempo: no grid
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        scene().tempoBeatPerMinute = c.bpm;
        view->applyFrameZoom(c.zoom);
        EXPECT_EQ(area->hitTest().tempoGrid(grid), c.usable);
        EXPECT_EQ(grid.bars, c.bars);
    }
    view->applyFrameZoom(10000);
    // The last case left the tempo at 0, which gives no grid. At 120 a beat is 30 * 60 / 120 = 15
    // frames, so frame 33 finds 30, and 30 - 33 = -3.
    scene().tempoBeatPerMinute = 120;
    int distance = 9;
    area->hitTest().snapFrame(33, distance, false, true, false);
    EXPECT_EQ(distance, -3) << "beat 2 at frame 30";
}

} // namespace
