// Built-in movements: values over frames and sections against independently computed
// tables, the capability operations, and the seed of the random movement.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effect/context/RenderContext.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/movement/MovementList.h"
#include "effect/movement/RandomMove.h"
#include "foundation/Exception.h"

namespace {

using Effect::EffectItemNumber;
using Effect::MovementList;

// One numeric item on an object, evaluated frame by frame.
struct MovementFixture {
    // The values of middle count frames from start, not from frame 0: start 10 with { 10 } puts
    // the middle point at frame 20. The item is built before the body runs, so the movement, the
    // object and the points are filled in afterwards.
    MovementFixture(const wchar_t* movement, std::vector<double> points, int start, int end, std::vector<int> middle,
        double step = 1.0, const wchar_t* name = L"X")
        : item(items, name, 0.0, -100000.0, 100000.0, step)
    {
        object.start = start;
        object.end = end;
        object.middlePoints = std::move(middle);
        // find throws for a name that is not registered, so a mistyped name ends the test here
        // instead of leaving the item without a movement.
        item.movement = MovementList::find(movement);
        item.resizeValues(static_cast<int>(points.size()));
        // This sets the length to exactly points.size() whatever resizeValues chose for the
        // movement, so each index used in the loop below exists.
        item.values.resize(points.size());
        for (size_t i = 0; i < points.size(); ++i)
            item.setValue(points[i], static_cast<int>(i));
        // The context keeps the address of this fixture's own object. A copied fixture would still
        // evaluate against the object of the original.
        context.object = &object;
    }

    // Frame and position must change together, because the position is derived from the frame.
    // Both stay set after the call, and several tests rely on that when they pass context.position
    // to getCurrentSection right after at().
    double at(int frame)
    {
        context.frame = frame;
        context.position = object.locate(frame);
        return item.getValue(context);
    }

    // The list is declared before item because the item's constructor receives it, and members are
    // built in the order of declaration.
    Effect::EffectItemList items;
    EffectItemNumber item;
    Effect::ObjectFrames object;
    Effect::RenderContext context;
};

struct FlagFrameValue {
    // In the tables 1 is acceleration, 2 is deceleration and 3 is both.
    int flags;
    int frame;
    double value;
};

void expectTable(MovementFixture& fixture, const std::vector<FlagFrameValue>& table)
{
    for (const auto& row : table) {
        // The flags of the last row stay on the item, so a test that goes on after the table has
        // to set its own.
        fixture.item.flags = row.flags;
        EXPECT_NEAR(fixture.at(row.frame), row.value, 1e-9) << "flags " << row.flags << " frame " << row.frame;
    }
}

TEST(Movement, BuiltinsAreRegisteredInOrderWithTheirSettings)
{
    struct Row {
        const wchar_t* name;
        int fixed, acceleration, deceleration, ignore;
        bool editable, listed, timeControl;
        std::vector<double> params;
    };
    // The rows are compared by index, so the order counts as well as the settings. A movement
    // added to the built-ins needs a row at the same place here.
    const std::vector<Row> expected = {
        { L"移動無し", 1, -1, -1, 0, true, true, false, {} },
        { L"再生範囲", 2, -1, -1, 0, true, false, false, {} },
        { L"直線移動", -1, 0, 0, 0, true, true, false, {} },
        { L"直線移動(時間制御)", -1, 0, 0, 0, false, true, true, {} },
        { L"補間移動", -1, 1, 1, -1, true, true, false, {} },
        { L"補間移動(時間制御)", -1, -1, -1, -1, false, true, true, {} },
        { L"ランダム移動", -1, -1, -1, 2, true, true, false, { 15.0 } },
        { L"瞬間移動", -1, -1, -1, -1, true, true, false, {} },
        { L"移動量指定", -1, -1, -1, 2, true, true, false, {} },
    };
    const auto& builtins = MovementList::builtins();
    // Stops the test on a different count, since the loop indexes builtins by the size of
    // expected.
    ASSERT_EQ(builtins.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& m = *builtins[i];
        SCOPED_TRACE(i);
        EXPECT_STREQ(m.name, expected[i].name);
        EXPECT_EQ(m.fixedPointCount, expected[i].fixed);
        EXPECT_EQ(m.acceleration, expected[i].acceleration);
        EXPECT_EQ(m.deceleration, expected[i].deceleration);
        EXPECT_EQ(m.ignoreMiddlePoints, expected[i].ignore);
        EXPECT_EQ(m.editableAtPoints, expected[i].editable);
        EXPECT_EQ(m.listed, expected[i].listed);
        EXPECT_EQ(m.timeControl, expected[i].timeControl);
        EXPECT_EQ(m.defaultParams, expected[i].params);
        EXPECT_TRUE(m.defaultCurve.empty());
        // Comparing addresses shows that find hands out the registered object itself, and that no
        // earlier entry hides it under the same name.
        EXPECT_EQ(MovementList::find(expected[i].name), &m);
    }
}

TEST(Movement, UnknownNameAndMissingGetValueThrow)
{
    EXPECT_THROW(MovementList::find(L"無い移動"), System::Exception);
    Effect::MovementBase bare(L"bare", -1, -1, -1, 0, true, true, false);
    // The fixture only lends a valid item and position. Its own linear movement is not evaluated;
    // the calls go to bare.
    MovementFixture fixture(L"直線移動", { 1, 2 }, 0, 10, {});
    // Caught by hand rather than with EXPECT_THROW because the message is checked too. FAIL()
    // returns from the test, so it does not end up in the handler.
    try {
        bare.getValue(fixture.item, fixture.context.position, fixture.context);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("not implement."), std::string::npos);
    }
    // Unlike getValue, the base class answers this one: -1 stands for no section.
    EXPECT_EQ(bare.getCurrentSection(fixture.item, fixture.context.position), -1);
}

TEST(Movement, LinearMoveOverSectionsWithEasing)
{
    // 0 → 100 over frames 10..20, 100 → 40 over 20..40.
    MovementFixture fixture(L"直線移動", { 0, 100, 40 }, 10, 40, { 10 }, 0.1);
    // With t as the share of a section, the eased share is t * t * (1.5 - 0.5 * t). Frame 13 has t
    // = 0.3, which gives 0.1215 and so 12.15 of 100. Deceleration is the same curve mirrored:
    // frame 25 has t = 0.25, the curve at 0.75 is 0.6328125, and 40 + 60 * 0.6328125 = 77.96875.
    expectTable(fixture,
        {
            { 0, 10, 0.0 },
            { 0, 13, 30.0 },
            { 0, 19, 90.0 },
            { 0, 20, 100.0 },
            { 0, 25, 85.0 },
            { 0, 33, 61.0 },
            { 0, 40, 40.0 },
            // Acceleration bends only the first section.
            { 1, 10, 0.0 },
            { 1, 13, 12.15 },
            { 1, 19, 85.05000000000001 },
            { 1, 20, 100.0 },
            { 1, 25, 85.0 },
            { 1, 33, 61.0 },
            { 1, 40, 40.0 },
            // Deceleration bends only the last section.
            { 2, 10, 0.0 },
            { 2, 13, 30.0 },
            { 2, 19, 90.0 },
            { 2, 20, 100.0 },
            { 2, 25, 77.96875 },
            { 2, 33, 49.738749999999996 },
            { 2, 40, 40.0 },
            { 3, 13, 12.15 },
            { 3, 25, 77.96875 },
            { 3, 40, 40.0 },
        });
}

TEST(Movement, LinearMoveWithoutMiddlePointsReachesTheEndOnTheLastFrame)
{
    MovementFixture fixture(L"直線移動", { -20, 20 }, 5, 25, {});
    // The divisor is end - start, 20 here, so the last frame itself lands on the last point. Frame
    // 15 is 10 / 20 of the way from -20 to 20, which is 0.
    EXPECT_DOUBLE_EQ(fixture.at(5), -20.0);
    EXPECT_DOUBLE_EQ(fixture.at(15), 0.0);
    EXPECT_DOUBLE_EQ(fixture.at(25), 20.0);
    // Frames past the end extrapolate; nothing is clamped.
    EXPECT_DOUBLE_EQ(fixture.at(30), 30.0);
}

TEST(Movement, LinearSpeedIgnoresTheMiddlePointFrames)
{
    // The middle point sits at frame 5, but 50 lies halfway along the path.
    MovementFixture fixture(L"直線移動(時間制御)", { 0, 50, 100 }, 0, 20, { 5 }, 0.1);
    struct Row {
        int flags, frame;
        double value;
        int segment;
    };
    // A position exactly on a point belongs to the segment that ends there: frame 10 without flags
    // gives 50 and segment 0.
    const std::vector<Row> table = {
        { 0, 0, 0.0, 0 },
        { 0, 3, 15.0, 0 },
        { 0, 5, 25.0, 0 },
        { 0, 10, 50.0, 0 },
        { 0, 15, 75.0, 1 },
        { 0, 20, 100.0, 1 },
        { 1, 3, 3.512109375, 0 },
        { 1, 5, 9.228515625, 0 },
        { 1, 10, 31.640625, 0 },
        { 1, 15, 62.5, 1 },
        { 1, 20, 100.0, 1 },
        { 2, 3, 22.5, 0 },
        { 2, 5, 37.5, 0 },
        { 2, 10, 68.359375, 1 },
        { 2, 15, 90.771484375, 1 },
        { 2, 20, 100.0, 1 },
        { 3, 3, 6.075, 0 },
        { 3, 5, 15.625, 0 },
        { 3, 10, 50.0, 0 },
        { 3, 15, 84.375, 1 },
    };
    for (const auto& row : table) {
        fixture.item.flags = row.flags;
        EXPECT_NEAR(fixture.at(row.frame), row.value, 1e-9) << row.flags << " " << row.frame;
        // Must follow at(), which leaves the position of this row's frame in the context.
        EXPECT_EQ(fixture.item.movement->getCurrentSection(fixture.item, fixture.context.position), row.segment);
    }
    fixture.item.flags = 0;
    EXPECT_EQ(fixture.item.movement->getPointPositions(fixture.object, fixture.item), std::vector<double> { 0.5 });
    // Doubling the first segment moves the mark of the middle point.
    fixture.item.flags = 1;
    const auto marks = fixture.item.movement->getPointPositions(fixture.object, fixture.item);
    ASSERT_EQ(marks.size(), 1u);
    // The doubled first segment is 100 long out of 150, so the mark is at 2/3 although the point's
    // value is still halfway.
    EXPECT_NEAR(marks[0], 2.0 / 3.0, 1e-12);
}

TEST(Movement, TimeControlledMovementsStayOnTheFirstSegmentOfAFlatPath)
{
    // Four equal points give a path of length 0, so no share of the length can be formed. The
    // movements answer with the common value, section 0 and no marks at all.
    for (const wchar_t* name : { L"直線移動(時間制御)", L"補間移動(時間制御)" }) {
        MovementFixture fixture(name, { 7, 7, 7, 7 }, 0, 30, { 10, 20 });
        for (int frame : { 0, 12, 30 }) {
            EXPECT_DOUBLE_EQ(fixture.at(frame), 7.0);
            EXPECT_EQ(fixture.item.movement->getCurrentSection(fixture.item, fixture.context.position), 0);
        }
        EXPECT_TRUE(fixture.item.movement->getPointPositions(fixture.object, fixture.item).empty());
    }
}

TEST(Movement, InterpolationMoveOverUnevenSections)
{
    MovementFixture fixture(L"補間移動", { 0, 100, 50, 80 }, 0, 40, { 10, 25 });
    // The curve meets each point on its own frame: 100 at 10, 50 at 25. Between them it leaves the
    // straight line, which would give 40 at frame 4. Each flag changes one end section only, so
    // the rows for frame 17 match with and without flag 1.
    expectTable(fixture,
        {
            { 0, 0, 0.0 },
            { 0, 4, 51.95222946443636 },
            { 0, 10, 100.0 },
            { 0, 17, 75.10444417437701 },
            { 0, 25, 50.0 },
            { 0, 32, 59.74316976074623 },
            { 0, 40, 80.0 },
            // Flag 1 leaves the first point at rest, flag 2 arrives at the last at rest.
            { 1, 4, 39.2159006848 },
            { 1, 17, 75.10444417437701 },
            { 1, 32, 59.74316976074623 },
            { 2, 4, 51.95222946443636 },
            { 2, 32, 63.5951660161073 },
            { 2, 40, 80.0 },
            { 3, 4, 39.2159006848 },
            { 3, 32, 63.5951660161073 },
        });
}

TEST(Movement, InterpolationMoveWithAccelerationLeavesTheFirstPointWithZeroSlope)
{
    MovementFixture fixture(L"補間移動", { 0, 100, 50 }, 0, 100, { 50 });
    fixture.item.flags = 1;
    const double start = fixture.at(0);
    fixture.context.position = fixture.object.locate(0);
    // The slope is measured over a thousandth of a frame, which at() cannot ask for because it
    // takes whole frames. The context must already hold the position of frame 0.
    const double nudge = fixture.item.getValueAtFrame(fixture.context, 0.001);
    EXPECT_NEAR((nudge - start) / 0.001, 0.0, 0.01);
    fixture.item.flags = 0;
    fixture.at(0);
    // The same start serves here, since the flag changes the slope at the first point and not its
    // value. The straight line to the second point would rise by 2 per frame, so a bound of 1
    // separates the two cases clearly.
    EXPECT_GT((fixture.item.getValueAtFrame(fixture.context, 0.001) - start) / 0.001, 1.0);
}

TEST(Movement, InterpolationSpeedAlongThePath)
{
    MovementFixture fixture(L"補間移動(時間制御)", { 0, 100, 50, 80 }, 0, 40, { 10, 25 });
    struct Row {
        int frame;
        double value;
        int segment;
    };
    // The segments are 100, 50 and 30 long, 180 in all, and the frames of the middle points play
    // no part. Frame 24 of 40 is at 108, which is 8 into the second segment, hence segment 1.
    // Frame 16 is at 72 and still in the first.
    for (const Row& row : std::vector<Row> { { 0, 0.0, 0 }, { 8, 41.051634390453565, 0 }, { 16, 81.83645181345513, 0 },
             { 24, 98.10705923904634, 1 }, { 32, 52.94087319974052, 1 }, { 40, 80.0, 2 } }) {
        EXPECT_NEAR(fixture.at(row.frame), row.value, 1e-9) << row.frame;
        EXPECT_EQ(fixture.item.movement->getCurrentSection(fixture.item, fixture.context.position), row.segment);
    }
    // Marks at the cumulative path lengths 100 and 150 of 180.
    const auto marks = fixture.item.movement->getPointPositions(fixture.object, fixture.item);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NEAR(marks[0], 100.0 / 180.0, 1e-12);
    EXPECT_NEAR(marks[1], 150.0 / 180.0, 1e-12);
}

TEST(Movement, TeleportationHoldsTheFirstPointOfEachSection)
{
    MovementFixture fixture(L"瞬間移動", { 1, 2, 3 }, 0, 20, { 10 });
    EXPECT_EQ(fixture.at(0), 1.0);
    EXPECT_EQ(fixture.at(9), 1.0);
    // The middle point's own frame already belongs to the section it opens, so the value jumps
    // there and not one frame later.
    EXPECT_EQ(fixture.at(10), 2.0);
    EXPECT_EQ(fixture.at(20), 2.0); // the last point's value is never shown
    EXPECT_TRUE(fixture.item.movement->isPointValueUsed(fixture.item, 1));
    EXPECT_FALSE(fixture.item.movement->isPointValueUsed(fixture.item, 2));
}

TEST(Movement, SpeedMoveAddsItsSecondValuePerFrame)
{
    MovementFixture fixture(L"移動量指定", { 10, 2 }, 100, 200, { 30 });
    // The constructor does not apply the movement's defaults, so the flag is set by hand.
    fixture.item.flags = EffectItemNumber::flagIgnoreMiddlePoints;
    EXPECT_EQ(fixture.at(100), 10.0);
    // The count starts at the object's first frame: 10 + 2 * (110 - 100) = 30.
    EXPECT_EQ(fixture.at(110), 30.0);
    EXPECT_EQ(fixture.at(140), 90.0); // the middle point does not restart the count
    EXPECT_TRUE(fixture.item.movement->isPointValueUsed(fixture.item, 0));
    // The second value is a rate per frame and not a place the item reaches, so it does not count
    // as a point value.
    EXPECT_FALSE(fixture.item.movement->isPointValueUsed(fixture.item, 1));
}

TEST(Movement, NoMoveAndMovieRangeReadTheFirstValue)
{
    for (const wchar_t* name : { L"移動無し", L"再生範囲" }) {
        MovementFixture fixture(name, { 4, 9 }, 0, 10, {});
        // Written straight into values in place of the constructor's 4 and 9. The 90 must not show
        // at either end of the object.
        fixture.item.values = { 40, 90 };
        EXPECT_EQ(fixture.at(0), 40.0);
        EXPECT_EQ(fixture.at(10), 40.0);
    }
}

TEST(Movement, DefaultPointPositionsAreTheMiddlePointFractions)
{
    MovementFixture fixture(L"直線移動", { 0, 1, 2, 3 }, 10, 50, { 10, 30 });
    // The offsets 10 and 30 are divided by the object's length of 40. The values of the points do
    // not matter, unlike in the time-controlled movements.
    EXPECT_EQ(
        fixture.item.movement->getPointPositions(fixture.object, fixture.item), (std::vector<double> { 0.25, 0.75 }));
    EXPECT_TRUE(fixture.item.movement->canDrawTrajectory(fixture.item));
}

TEST(Movement, RandomItemHashIsComputedOverUtf16)
{
    struct Row {
        const wchar_t* name;
        double minimum, maximum, step;
        uint32_t hash;
    };
    // The second name needs a surrogate pair in UTF-16.
    for (const Row& row : std::vector<Row> { { L"X座標", -1000, 1000, 0.01, 905575676u },
             { L"𠮷", 0, 10, 1, 603412372u }, { L"track0", -0.005, 0.005, 0.001, 683336152u } }) {
        Effect::EffectItemList items;
        EffectItemNumber item(items, row.name, 0, row.minimum, row.maximum, row.step);
        EXPECT_EQ(Effect::RandomMove::itemHash(item), row.hash);
    }
}

TEST(Movement, RandomNumbersOfSeedAndKey)
{
    struct Row {
        int32_t seed, key;
        double value;
    };
    // The rows reach into negative and extreme arguments, and the comparison is exact. The result
    // must depend on seed and key alone.
    for (const Row& row :
        std::vector<Row> { { 0, 0, 0.14401069283485413 }, { 1, 0, 0.36670997738838196 }, { -1, 5, 0.3279745280742645 },
            { 123456789, -3, 0.8773354887962341 }, { INT32_MIN, INT32_MAX, 0.16646254062652588 } })
        EXPECT_EQ(Effect::RandomMove::random(row.seed, row.key), row.value) << row.seed << " " << row.key;
}

TEST(Movement, RandomMoveRepeatsPerObjectPlacement)
{
    MovementFixture fixture(L"ランダム移動", { -50, 50 }, 30, 200, { 60 }, 0.01, L"X座標");
    fixture.item.applyMovementDefaults(fixture.object);
    // Both facts come from applyMovementDefaults. The table below holds only with the middle point
    // at frame 90 ignored.
    ASSERT_EQ(fixture.item.flags, EffectItemNumber::flagIgnoreMiddlePoints);
    ASSERT_EQ(fixture.item.values.size(), 2u);
    // The layer takes part in the walk, so it must be set before the table is read. The end of the
    // test changes it to 3 and expects another value.
    fixture.context.layerIndex = 2;
    fixture.context.drawIndex = 1;
    struct Row {
        double period;
        int frame;
        double value;
    };
    // Frame 30 is the object's start, where the period has no effect yet, so both periods begin at
    // the same value. With period 15 the next targets fall on frames 45 and 60.
    for (const Row& row : std::vector<Row> { { 15, 30, -45.24913281202316 }, { 15, 31, -43.239927589733924 },
             { 15, 37, -28.204986539166008 }, { 15, 45, -7.054460048675537 }, { 15, 60, 21.905767917633057 },
             { 15, 100, -11.954969414418102 }, { 4, 30, -45.24913281202316 }, { 4, 31, -36.84649261657857 },
             { 4, 37, 15.980398931011576 }, { 4, 45, 3.23740936262736 }, { 4, 60, 4.901928932040911 },
             { 4, 100, 18.713019387456903 } }) {
        fixture.item.movementParams = { row.period };
        EXPECT_NEAR(fixture.at(row.frame), row.value, 1e-9) << row.period << " " << row.frame;
    }
    // Every N frames the walk reaches a target within lo..lo + range; another layer moves differently.
    fixture.item.movementParams = { 4 };
    // Steps of 4 from the start land on targets only. The frames between them are not held to the
    // range here.
    for (int frame = 30; frame <= 200; frame += 4) {
        const double value = fixture.at(frame);
        EXPECT_GE(value, -50.0);
        EXPECT_LE(value, 50.0);
    }
    const double here = fixture.at(45);
    fixture.context.layerIndex = 3;
    EXPECT_NE(fixture.at(45), here);
    EXPECT_FALSE(fixture.item.movement->canDrawTrajectory(fixture.item));
    // A parameter list of the wrong length reads the movement's defaults, unchanged.
    fixture.context.layerIndex = 2;
    fixture.item.movementParams = { 15, 1 };
    EXPECT_NEAR(fixture.at(37), -28.204986539166008, 1e-9);
    EXPECT_EQ(fixture.item.movementParams.size(), 2u);
}

} // namespace

namespace {

// X and Y of one position, grouped: path lengths are measured in the plane.
struct GroupFixture {
    // The items and the group refer to each other by address, and the context points to object, so
    // the fixture has to be used where it was built.
    GroupFixture()
        : x(items, L"X", 0, -1000, 1000, 1)
        , y(items, L"Y", 0, -1000, 1000, 1)
        , z(items, L"Z", 0, -1000, 1000, 1)
        , group(items, L"Group", { &x, &y, &z }, true)
    {
        object = { 0, 100, { 50 } };
        for (auto* item : { &x, &y, &z }) {
            item->movement = MovementList::linearSpeed();
            item->group = &group;
        }
        // In the plane the path runs from (0, 0) to (30, 40) and on to (30, 0). Z stays at 0 and
        // adds no length.
        x.values = { 0, 30, 30 };
        y.values = { 0, 40, 0 };
        z.values = { 0, 0, 0 };
        context.object = &object;
    }
    // The three items share one context, so the item to read is passed in.
    double at(const EffectItemNumber& item, int frame)
    {
        context.frame = frame;
        context.position = object.locate(frame);
        return item.getValue(context);
    }
    // The items have to exist before the group, whose constructor takes their addresses.
    Effect::EffectItemList items;
    EffectItemNumber x, y, z;
    Effect::EffectItemNumberGroup group;
    Effect::ObjectFrames object;
    Effect::RenderContext context;
};

TEST(Movement, LinearSpeedMeasuresThePathOfTheGroup)
{
    GroupFixture fixture;
    // Segments of 50 and 40: half way (45) lies in the first at 0.9.
    EXPECT_NEAR(fixture.at(fixture.x, 50), 27.0, 1e-9);
    EXPECT_NEAR(fixture.at(fixture.y, 50), 36.0, 1e-9);
    EXPECT_NEAR(fixture.at(fixture.x, 75), 30.0, 1e-9);
    // Frame 75 is at 67.5 of 90, which is 17.5 into the second segment of 40. Y has dropped by
    // 17.5 / 40 of its 40, from 40 to 22.5, while X rests at 30.
    EXPECT_NEAR(fixture.at(fixture.y, 75), 22.5, 1e-9);
    EXPECT_EQ(&fixture.y.getGroupPartner(1), &fixture.z);
    // Partners are counted in a circle from the item itself, so two steps on from Y pass Z and
    // wrap round to X.
    EXPECT_EQ(&fixture.y.getGroupPartner(2), &fixture.x);

    // A member with other flags is not a partner: Y alone has segments 40 and 40.
    fixture.x.flags = 1;
    EXPECT_EQ(&fixture.y.getGroupPartner(2), &fixture.y);
    // 0.75 of 80 is 60, which is 20 into the second segment, so Y has come down from 40 to 20.
    EXPECT_NEAR(fixture.at(fixture.y, 75), 20.0, 1e-9);
    // An inactive group joins nothing.
    fixture.x.flags = 0;
    fixture.group.active = 0;
    // The flags match again at this point, so the inactive group alone makes Y its own partner.
    EXPECT_EQ(&fixture.y.getGroupPartner(1), &fixture.y);
}

} // namespace
