// The time-control curve without a display: the stored list, the limits of points and
// handles, the hit test in pixels, snapping, adding and deleting points, scrubbing, and
// the drawn curve against the remapping the renderer uses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementBase.h"
#include "effect/movement/MovementList.h"
#include "ui/settings/TimeCurve.h"

namespace {

using Component::TimeCurve;
using Anchor = TimeCurve::ControlAnchor;
using List = std::vector<double>;
using Anchors = std::vector<Anchor>;

void expectNear(const Anchors& actual, const Anchors& expected, const std::string& where)
{
    // Ends this helper before the loop when the sizes differ, so neither list is read past its
    // end. The calling test goes on with its next row.
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (size_t i = 0; i < actual.size(); ++i) {
        // The tolerance takes up the rounding of sums such as 0.5 + gap / 2, nothing more.
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-12) << where << " point " << i << " x";
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-12) << where << " point " << i << " y";
        EXPECT_NEAR(actual[i].handleX, expected[i].handleX, 1e-12) << where << " point " << i << " handleX";
        EXPECT_NEAR(actual[i].handleY, expected[i].handleY, 1e-12) << where << " point " << i << " handleY";
    }
}

TEST(TimeCurve, StoredListsDecodeAndEncodeBack)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Anchors straight = TimeCurve::defaultCurve();
    struct Row {
        const char* name;
        List stored;
        Anchors anchors;
        List written;
    };
    // An anchor is x, y, handleX, handleY. The long form stores these four for each point. The
    // short form stores only the two handles, and the points are the corners (0, 0) and (1, 1).
    // When both handles of such a curve have equal x and y parts it is the line y = x and is
    // written as an empty list. A list that cannot be read, by its length or by a non-number,
    // gives the straight line, so it is written back empty too.
    const std::vector<Row> rows = {
        { "empty is the straight line and stays empty", {}, straight, {} },
        { "short form keeps its four values", { 0.5, 0.1, 0.2, 0.7 }, { { 0, 0, 0.5, 0.1 }, { 1, 1, 0.2, 0.7 } },
            { 0.5, 0.1, 0.2, 0.7 } },
        { "short form with diagonal handles is written empty", { 0.4, 0.4, 0.1, 0.1 },
            { { 0, 0, 0.4, 0.4 }, { 1, 1, 0.1, 0.1 } }, {} },
        { "two points away from the corners need the long form", { 0, 0, 0.25, 0.25, 1, 0.5, 0.25, 0.25 },
            { { 0, 0, 0.25, 0.25 }, { 1, 0.5, 0.25, 0.25 } }, { 0, 0, 0.25, 0.25, 1, 0.5, 0.25, 0.25 } },
        { "long form of the corners shrinks to the short form", { 0, 0, 0.3, 0.1, 1, 1, 0.2, 0.2 },
            { { 0, 0, 0.3, 0.1 }, { 1, 1, 0.2, 0.2 } }, { 0.3, 0.1, 0.2, 0.2 } },
        { "three points", { 0, 0, 0.1, 0.2, 0.5, 0.8, 0.1, 0, 1, 1, 0.2, 0.2 },
            { { 0, 0, 0.1, 0.2 }, { 0.5, 0.8, 0.1, 0 }, { 1, 1, 0.2, 0.2 } },
            { 0, 0, 0.1, 0.2, 0.5, 0.8, 0.1, 0, 1, 1, 0.2, 0.2 } },
        { "fewer than four values", { 0.1, 0.2, 0.3 }, straight, {} },
        { "not a multiple of four", { 0, 0, 0.1, 0.1, 1, 1, 0.1, 0.1, 0.5 }, straight, {} },
        { "six values", { 0, 0, 0.1, 0.1, 1, 1 }, straight, {} },
        { "a non-number", { 0.1, nan, 0.2, 0.3 }, straight, {} },
    };
    for (const Row& row : rows) {
        const Anchors anchors = TimeCurve::decode(row.stored);
        expectNear(anchors, row.anchors, row.name);
        EXPECT_EQ(TimeCurve::encode(anchors), row.written) << row.name;
        // What was written reads back as the same curve (diagonal handles may come back
        // with other lengths: every such curve is the line y = x).
        const Anchors again = TimeCurve::decode(TimeCurve::encode(anchors));
        // 0.125 is exact in binary, so the loop takes nine samples and ends at exactly 1.
        for (double u = 0; u <= 1.0; u += 0.125)
            EXPECT_NEAR(TimeCurve::valueAt(again, u), TimeCurve::valueAt(anchors, u), 1e-6) << row.name << " at " << u;
    }
    // Fewer than two points make no curve, and that is written as the empty list as well.
    EXPECT_EQ(TimeCurve::encode({}), List {});
    EXPECT_EQ(TimeCurve::encode({ { 0, 0, 1, 1 } }), List {});
}

TEST(TimeCurve, ConstraintsKeepPointsOrderedAndHandlesInside)
{
    struct Row {
        const char* name;
        Anchors anchors;
        int index;
        Anchor expected;
    };
    const double gap = TimeCurve::minimumGap;
    // The first and last points are pinned to times 0 and 1, and each has one handle that counts.
    // At value 0.5 a handle of 0.8 would end at 1.3, so it is cut to 0.5. The incoming end lies at
    // y - handleY, so 0.2 - 0.5 is cut to a handle of 0.2. A middle handle has two ends, and one
    // inside is enough: 0.4 + 0.8 and 0.4 - 0.8 are both outside, and 0.6 brings the upper one to
    // 1.
    const std::vector<Row> rows = {
        { "first point back to time 0, handle end inside", { { 0.2, 0.5, 0.3, 0.8 }, { 1, 1, 0, 0 } }, 0,
            { 0, 0.5, 0.3, 0.5 } },
        { "first point handle time at most 1, never negative", { { 0, 0, 1.5, 0 }, { 1, 1, 0, 0 } }, 0,
            { 0, 0, 1, 0 } },
        { "negative handle time becomes 0", { { 0, 0, -0.2, 0.1 }, { 1, 1, 0, 0 } }, 0, { 0, 0, 0, 0.1 } },
        { "last point back to time 1, incoming end inside", { { 0, 0, 0, 0 }, { 0.7, 0.2, 0.3, 0.5 } }, 1,
            { 1, 0.2, 0.3, 0.2 } },
        { "value limited to the square", { { 0, 0, 0, 0 }, { 1, 1.4, 0, 0 } }, 1, { 1, 1, 0, 0 } },
        { "middle point stops short of its right neighbour",
            { { 0, 0, 0, 0 }, { 0.9, 0.5, 0, 0 }, { 0.6, 1, 0, 0 }, { 1, 1, 0, 0 } }, 1, { 0.6 - gap, 0.5, 0, 0 } },
        { "middle point stops short of its left neighbour",
            { { 0, 0, 0, 0 }, { 0.4, 1, 0, 0 }, { 0.1, 0.5, 0, 0 }, { 1, 1, 0, 0 } }, 2, { 0.4 + gap, 0.5, 0, 0 } },
        { "neighbours closer than twice the gap give their midpoint",
            { { 0, 0, 0, 0 }, { 0.5, 0, 0, 0 }, { 0.3, 0.5, 0, 0 }, { 0.5 + gap, 1, 0, 0 }, { 1, 1, 0, 0 } }, 2,
            { 0.5 + gap / 2, 0.5, 0, 0 } },
        { "middle handle with one end outside stays", { { 0, 0, 0, 0 }, { 0.5, 0.9, 0.2, 0.3 }, { 1, 1, 0, 0 } }, 1,
            { 0.5, 0.9, 0.2, 0.3 } },
        { "middle handle with both ends outside shrinks to bring one in",
            { { 0, 0, 0, 0 }, { 0.5, 0.4, 0.7, 0.8 }, { 1, 1, 0, 0 } }, 1, { 0.5, 0.4, 0.5, 0.6 } },
    };
    for (const Row& row : rows) {
        Anchors anchors = row.anchors;
        TimeCurve::constrain(anchors, row.index);
        // Only the anchor at the index may change; the others are expected exactly as they were,
        // even where they are the cause of the limit.
        Anchors expected = row.anchors;
        expected[size_t(row.index)] = row.expected;
        expectNear(anchors, expected, row.name);
    }
}

TEST(TimeCurve, HitTestFindsTheNearestPartWithinTwelvePixels)
{
    // A 200 x 100 area: point (x, y) is drawn at (200x + 10, 100(1 - y) + 10).
    const TimeCurve::Frame frame { 200, 100 };
    const Anchors anchors = { { 0, 0, 0.25, 0.25 }, { 0.5, 0.5, 0.1, 0 }, { 1, 1, 0.25, 0.25 } };
    using Hit = TimeCurve::Hit;
    struct Row {
        const char* name;
        int x;
        int y;
        Hit expected;
    };
    // The ends of a handle are drawn at the point plus and minus the handle. The first point's end
    // (0.25, 0.25) is at pixel (60, 85), the last point's incoming end (0.75, 0.75) at (160, 35),
    // and the middle point's ends are 20 pixels to either side of it. The limit itself is outside:
    // 12 pixels above the first point finds nothing, which is the default Hit.
    const std::vector<Row> rows = {
        { "first point", 10, 110, { TimeCurve::endPoint, 0 } },
        { "last point", 210, 10, { TimeCurve::endPoint, 2 } },
        { "middle point", 110, 60, { TimeCurve::middlePoint, 1 } },
        { "outgoing end of the first point", 60, 85, { TimeCurve::handleOut, 0 } },
        { "incoming end of the last point", 160, 35, { TimeCurve::handleIn, 2 } },
        { "incoming end of the middle point", 90, 60, { TimeCurve::handleIn, 1 } },
        { "outgoing end of the middle point", 130, 60, { TimeCurve::handleOut, 1 } },
        { "11.9 pixels away still counts", 10 + 8, 110 - 8, { TimeCurve::endPoint, 0 } },
        { "12 pixels away does not", 10, 98, {} },
        { "the empty middle of the area", 60, 30, {} },
    };
    for (const Row& row : rows)
        EXPECT_EQ(TimeCurve::hitTest(anchors, frame, row.x, row.y), row.expected) << row.name;
    // A part nearer than one found before wins; equally near ones keep the first found.
    const Anchors close = { { 0, 0, 0.01, 0 }, { 1, 1, 0, 0 } };
    EXPECT_EQ(TimeCurve::hitTest(close, frame, 12, 110), (Hit { TimeCurve::handleOut, 0 }));
    // The handle end is drawn at x = 12 and the point at x = 10, so 11 is one pixel from both. The
    // handle wins, so the handle ends are looked at before the points; changing that order would
    // change what the user grabs here.
    EXPECT_EQ(TimeCurve::hitTest(close, frame, 11, 110), (Hit { TimeCurve::handleOut, 0 }));
    EXPECT_EQ(TimeCurve::hitTest(close, frame, 10, 110), (Hit { TimeCurve::endPoint, 0 }));
    EXPECT_EQ(TimeCurve::hitTest({ { 0, 0, 0, 0 } }, frame, 10, 110), Hit {}) << "one point: nothing to edit";
}

TEST(TimeCurve, SnapsWithinEightPixels)
{
    // Time: the nearest candidate when it lies less than 8 pixels away (width 200).
    struct TimeRow {
        double x;
        std::vector<double> times;
        double expected;
    };
    // At width 200 a step of 0.01 is 2 pixels. From 0.52 the candidate 0.5 is 4 pixels away and
    // 0.53 only 2, so the second wins although it comes later. Without candidates the time comes
    // back unchanged.
    for (const TimeRow& row : std::vector<TimeRow> {
             { 0.52, { 0.5 }, 0.5 },
             { 0.54, { 0.5 }, 0.54 }, // exactly 8 pixels
             { 0.52, { 0.5, 0.53 }, 0.53 },
             { 0.52, {}, 0.52 },
         })
        EXPECT_DOUBLE_EQ(TimeCurve::snapTime(row.x, row.times, 200), row.expected) << row.x;

    // Value: the nearer edge first, then the lines and the other points' values (height 100).
    const Anchors anchors = { { 0, 0, 0, 0 }, { 0.5, 0.3, 0, 0 }, { 0.7, 0.62, 0, 0 }, { 1, 1, 0, 0 } };
    struct ValueRow {
        double y;
        std::vector<double> values;
        int index;
        double expected;
    };
    // At height 100 a step of 0.01 is 1 pixel. From 0.58 the point value 0.62 is 4 pixels away and
    // wins alone, but loses to a line at 0.57. From 0.40 the line at 0.5 is 10 pixels away, so the
    // value stays.
    for (const ValueRow& row : std::vector<ValueRow> {
             { 0.05, {}, 1, 0.0 },
             { 0.95, {}, 1, 1.0 },
             { 0.35, {}, 1, 0.35 }, // its own value is no candidate
             { 0.35, {}, 2, 0.3 },
             { 0.58, {}, 1, 0.62 },
             { 0.58, { 0.57 }, 1, 0.57 },
             { 0.45, { 0.5 }, 1, 0.5 },
             { 0.40, { 0.5 }, 1, 0.40 },
         })
        EXPECT_DOUBLE_EQ(TimeCurve::snapValue(row.y, row.values, anchors, row.index, 100), row.expected)
            << row.y << " of point " << row.index;
}

TEST(TimeCurve, DraggingPartsFollowsThePointerWithinTheLimits)
{
    // One pixel is 0.005 in time but 0.01 in value, and dy counts downwards, so dy = 50 lowers a
    // value by 0.5.
    const TimeCurve::Frame frame { 200, 100 };
    const Anchors three = { { 0, 0, 0.25, 0.25 }, { 0.5, 0.5, 0.1, 0.1 }, { 1, 1, 0.25, 0.25 } };
    struct Row {
        const char* name;
        Anchors anchors;
        int part;
        int index;
        int dx;
        int dy;
        bool shift;
        TimeCurve::SnapLines snap;
        Anchor expected;
    };
    const double gap = TimeCurve::minimumGap;
    // Moves are worked out first, then snapped or limited: 24 pixels take the middle point to
    // 0.62, which is 4 pixels from the marker at 0.6. Shift compares motions in pixels, not curve
    // units: 20 against 20 keeps the horizontal one, though the vertical one would be the larger
    // change of value. For a handle, shift sets the smaller part to 0 instead of leaving it at its
    // old length. The diagonal drag is 20 by 10 pixels because the area is twice as wide as it is
    // high.
    const std::vector<Row> rows = {
        { "last point of two moved to half height", TimeCurve::defaultCurve(), TimeCurve::endPoint, 1, -30, 50, false,
            {}, { 1, 0.5, 0.25, 0.25 } },
        { "end point ignores horizontal motion", TimeCurve::defaultCurve(), TimeCurve::endPoint, 0, 40, -30, false, {},
            { 0, 0.3, 0.25, 0.25 } },
        { "middle point moves freely", three, TimeCurve::middlePoint, 1, 20, -10, false, {}, { 0.6, 0.6, 0.1, 0.1 } },
        { "middle point past its neighbour stops short of it", three, TimeCurve::middlePoint, 1, 150, 0, false, {},
            { 1 - gap, 0.5, 0.1, 0.1 } },
        { "with shift the larger motion wins", three, TimeCurve::middlePoint, 1, 20, -24, true, {},
            { 0.5, 0.74, 0.1, 0.1 } },
        { "with shift equal motions keep the horizontal one", three, TimeCurve::middlePoint, 1, 20, -20, true, {},
            { 0.6, 0.5, 0.1, 0.1 } },
        { "middle point snaps to the frame marker", three, TimeCurve::middlePoint, 1, 24, -1, false, { { 0.6 }, {} },
            { 0.6, 0.51, 0.1, 0.1 } },
        { "middle point snaps to a value line", three, TimeCurve::middlePoint, 1, 0, -21, false, { {}, { 0.75 } },
            { 0.5, 0.75, 0.1, 0.1 } },
        { "outgoing handle", three, TimeCurve::handleOut, 1, 10, -10, false, {}, { 0.5, 0.5, 0.15, 0.2 } },
        { "incoming handle moves the other way", three, TimeCurve::handleIn, 1, 10, -10, false, {},
            { 0.5, 0.5, 0.05, 0.0 } },
        { "handle with shift becomes horizontal", three, TimeCurve::handleOut, 1, 30, -5, true, {},
            { 0.5, 0.5, 0.25, 0 } },
        { "handle with shift becomes vertical", three, TimeCurve::handleOut, 1, 0, -30, true, {},
            { 0.5, 0.5, 0, 0.4 } },
        { "handle time never turns negative", three, TimeCurve::handleOut, 1, -60, 0, false, {}, { 0.5, 0.5, 0, 0.1 } },
        { "first point's handle end stays inside the square", TimeCurve::defaultCurve(), TimeCurve::handleOut, 0, 300,
            -200, false, {}, { 0, 0, 1, 1 } },
        { "diagonal drag keeps the default curve diagonal", TimeCurve::defaultCurve(), TimeCurve::handleOut, 0, 20, -10,
            false, {}, { 0, 0, 0.35, 0.35 } },
    };
    for (const Row& row : rows) {
        Anchors anchors = row.anchors;
        // The motion is counted from the anchor as it was when the drag began, so a copy is handed
        // in besides the list that is being changed.
        const Anchor start = anchors[size_t(row.index)];
        TimeCurve::drag(anchors, frame, row.part, row.index, start, row.dx, row.dy, row.shift, row.snap);
        // As with constrain, the neighbours must come out untouched.
        Anchors expected = row.anchors;
        expected[size_t(row.index)] = row.expected;
        expectNear(anchors, expected, row.name);
    }
    // Dragging only one handle of the default curve diagonally writes the empty list.
    Anchors curve = TimeCurve::defaultCurve();
    // The handle becomes (0.35, 0.35) and the other stays (0.25, 0.25). Their lengths differ, but
    // both are diagonal, so the curve is still the straight line.
    TimeCurve::drag(curve, frame, TimeCurve::handleOut, 0, curve[0], 20, -10, false, {});
    EXPECT_TRUE(TimeCurve::encode(curve).empty());
    // Moving the last point of two off the corner needs all eight values.
    curve = TimeCurve::defaultCurve();
    // The short form has no room for the points themselves, so an end value of 0.5 would be lost
    // in it.
    TimeCurve::drag(curve, frame, TimeCurve::endPoint, 1, curve[1], 0, 50, false, {});
    EXPECT_EQ(TimeCurve::encode(curve), (List { 0, 0, 0.25, 0.25, 1, 0.5, 0.25, 0.25 }));
}

TEST(TimeCurve, AddingAndDeletingPoints)
{
    const double gap = TimeCurve::minimumGap;
    struct Row {
        const char* name;
        Anchors anchors;
        double x;
        double y;
        Anchors expected;
    };
    // The new point is put in at its place in time, with a handle of 1/5 on a curve of two points
    // and 1/6 on one of three. A time already taken moves right by the gap. At x = 1 the time is
    // first limited to 1 - gap; that is taken, and a step right would reach the last point, so it
    // goes left to 1 - 2 * gap.
    const std::vector<Row> rows = {
        { "a point in the middle gets a flat handle of a fifth", TimeCurve::defaultCurve(), 0.4, 0.7,
            { { 0, 0, 0.25, 0.25 }, { 0.4, 0.7, 0.2, 0 }, { 1, 1, 0.25, 0.25 } } },
        { "limited into the open interval and the square", TimeCurve::defaultCurve(), 1.3, -0.5,
            { { 0, 0, 0.25, 0.25 }, { 1 - gap, 0, 0.2, 0 }, { 1, 1, 0.25, 0.25 } } },
        { "the time of an existing point shifts by the gap", { { 0, 0, 0, 0 }, { 0.5, 0.5, 0, 0 }, { 1, 1, 0, 0 } },
            0.5, 0.2, { { 0, 0, 0, 0 }, { 0.5, 0.5, 0, 0 }, { 0.5 + gap, 0.2, 1.0 / 6, 0 }, { 1, 1, 0, 0 } } },
        { "at the right edge it shifts left instead", { { 0, 0, 0, 0 }, { 1 - gap, 0.5, 0, 0 }, { 1, 1, 0, 0 } }, 1,
            0.2, { { 0, 0, 0, 0 }, { 1 - 2 * gap, 0.2, 1.0 / 6, 0 }, { 1 - gap, 0.5, 0, 0 }, { 1, 1, 0, 0 } } },
    };
    for (const Row& row : rows) {
        Anchors anchors = row.anchors;
        TimeCurve::addPoint(anchors, row.x, row.y);
        // The whole list is compared, so the order of the points and the untouched neighbours are
        // checked too.
        expectNear(anchors, row.expected, row.name);
    }
    Anchors anchors = { { 0, 0, 0, 0 }, { 0.5, 0.5, 0, 0 }, { 1, 1, 0, 0 } };
    // The end points hold the curve at times 0 and 1 and cannot be deleted, and an index past the
    // list is refused in the same way.
    EXPECT_FALSE(TimeCurve::deletePoint(anchors, 0));
    EXPECT_FALSE(TimeCurve::deletePoint(anchors, 2));
    EXPECT_FALSE(TimeCurve::deletePoint(anchors, 7));
    // The three refusals must have left the list as it was.
    EXPECT_EQ(anchors.size(), 3u);
    EXPECT_TRUE(TimeCurve::deletePoint(anchors, 1));
    EXPECT_EQ(anchors.size(), 2u);
}

TEST(TimeCurve, ScrubbingAndTheFrameMarker)
{
    struct Row {
        int px;
        int start;
        int end;
        int width;
        int frame;
    };
    // The area starts 10 pixels in, as in the hit test: pixel 110 is (110 - 10) / 200, half way
    // from 100 to 200, so frame 150. Pixels outside the area give the first or last frame. The
    // result is rounded to the nearest frame: pixel 22 gives 12 / 200 * 9 = 0.54, which is frame
    // 1. With a width of 0 the start frame comes back without a division.
    for (const Row& row : std::vector<Row> {
             { 110, 100, 200, 200, 150 },
             { 10, 100, 200, 200, 100 },
             { 0, 100, 200, 200, 100 },
             { 500, 100, 200, 200, 200 },
             { 11, 0, 9, 200, 0 },
             { 22, 0, 9, 200, 1 },
             { 50, 5, 5, 0, 5 },
         })
        EXPECT_EQ(TimeCurve::scrubFrame(row.px, row.start, row.end, row.width), row.frame) << row.px;
    EXPECT_DOUBLE_EQ(TimeCurve::frameProgress(150, 100, 200), 0.5);
    // A range of a single frame has no length to divide by, and its progress is 0.
    EXPECT_DOUBLE_EQ(TimeCurve::frameProgress(100, 100, 100), 0.0);
    // A frame before the start or after the end gives -1, which no frame inside the range can
    // give, so it can mean that there is no marker to draw.
    EXPECT_DOUBLE_EQ(TimeCurve::frameProgress(99, 100, 200), -1.0);
    EXPECT_DOUBLE_EQ(TimeCurve::frameProgress(201, 100, 200), -1.0);
}

TEST(TimeCurve, TheDrawnCurveIsTheOneTheRendererFollows)
{
    const Effect::MovementBase* timed = nullptr;
    // There is no break, so the last movement with time control is the one used; any of them would
    // serve.
    for (const auto& movement : Effect::MovementList::builtins())
        if (movement->timeControl)
            timed = movement.get();
    // The item below needs such a movement, so without one there is nothing to compare and the
    // test ends here.
    ASSERT_NE(timed, nullptr);
    Effect::EffectItemList items;
    Effect::EffectItemNumber item(items, L"値", 0, 0, 100, 1);
    item.movement = timed;
    // One list in the short form and one in the long form with four points. The long one falls
    // from 0.8 at time 0.4 to 0.2 at time 0.7 and has a handle pointing down, so the comparison
    // also covers a curve that runs backwards.
    for (const List& list : std::vector<List> {
             { 0.1, 0.6, 0.3, 0.05 },
             { 0, 0, 0.1, 0.3, 0.4, 0.8, 0.1, -0.1, 0.7, 0.2, 0.05, 0.2, 1, 1, 0.3, 0.1 },
         }) {
        // The item gets the stored list itself and the editor's side the decoded one, so a
        // difference in how either reads the list shows up as well as one in the arithmetic.
        item.timeCurve = list;
        const Anchors anchors = TimeCurve::decode(list);
        // The limit of 1e-9 is tighter than in the round trip above, because here both sides work
        // from the same handles.
        for (double u = 0; u <= 1.0; u += 0.05)
            EXPECT_NEAR(TimeCurve::valueAt(anchors, u), item.timeRemap(u), 1e-9) << u;
    }
}

} // namespace
