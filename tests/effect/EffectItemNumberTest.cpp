// Numeric item: value text in both directions, old track texts, ranges and steps,
// point operations, movement settings and the time-control curve.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "effect/context/ObjectFrames.h"
#include "effect/context/RenderContext.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemLayerObject.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementBase.h"
#include "effect/movement/MovementList.h"
#include "foundation/Exception.h"
#include "foundation/IniFile.h"
#include "support/LogCapture.h"

namespace {

using Effect::EffectItemNumber;
using Effect::MovementList;

// Tests the number item, which stores its values as integers scaled by the step: with a step of
// 0.01, 1.5 is kept as 150. The movement decides how many values an item has and which parameters
// and curve it keeps, so the tests choose it before they work with points. Text passes through
// fromString and toString, while point operations take an index or a target on an object's frames.
// The old-track converter and the layer follower are shared by all items, so tests that install
// one remove it again.
struct ItemShape {
    double defaultValue = 0, minimum = -100000, maximum = 100000, step = 1;
};

// The list must be declared before the item, because members are built in that order and the item
// enters itself in the list as it is constructed.
struct NumberFixture {
    explicit NumberFixture(ItemShape shape = {})
        : item(items, L"X", shape.defaultValue, shape.minimum, shape.maximum, shape.step)
    {
    }
    Effect::EffectItemList items;
    EffectItemNumber item;
};

TEST(EffectItemNumber, ConstructionStoresScaledSettingsAndOneDefaultValue)
{
    // The arguments are default, minimum, maximum and step. One divided by 0.01 gives a scale of
    // 100, so the default 100 is stored as 10000 and the limits as 200000 either way.
    NumberFixture speed({ 100, -2000, 2000, 0.01 });
    EXPECT_EQ(speed.item.scale, 100);
    EXPECT_EQ(speed.item.defaultValue, 10000);
    EXPECT_EQ(speed.item.minValue, -200000);
    EXPECT_EQ(speed.item.maxValue, 200000);
    EXPECT_EQ(speed.item.values, std::vector<int32_t> { 10000 });
    EXPECT_EQ(speed.item.movement, MovementList::noMove());
    EXPECT_EQ(speed.item.toString(), "100.00");
    EXPECT_EQ(speed.item.type, Effect::EffectItem::typeNumber);
    EXPECT_EQ(speed.items.size(), 1u);

    NumberFixture position({ 0, 0, 100000, 0.001 });
    EXPECT_EQ(position.item.scale, 1000);
    // 100000 times 1000 still fits in 32 bits.
    EXPECT_EQ(position.item.maxValue, 100000000);
}

TEST(EffectItemNumber, ValueTextWithTheStepsDecimals)
{
    struct Row {
        double step;
        std::vector<int32_t> values;
        const wchar_t* movement;
        int flags;
        std::vector<double> params, curve;
        const char* text;
    };
    // A lone value without movement is written as the number only. Otherwise the values are
    // followed by the movement's name and the flags, then the parameters and the curve, each after
    // a bar if present. The row with -1 checks that the sign survives when the whole part is zero.
    const std::vector<Row> table = {
        { 0.01, { 5 }, L"移動無し", 0, {}, {}, "0.05" },
        { 0.01, { -150 }, L"移動無し", 0, {}, {}, "-1.50" },
        { 1, { 7 }, L"移動無し", 0, {}, {}, "7" },
        { 0.001, { 12345 }, L"移動無し", 0, {}, {}, "12.345" },
        { 0.001, { -1 }, L"移動無し", 0, {}, {}, "-0.001" },
        { 0.1, { 0, 1005 }, L"直線移動", 1, {}, {}, "0.0,100.5,直線移動,1" },
        { 1, { 1, 2, 3 }, L"補間移動", 3, {}, {}, "1,2,3,補間移動,3" },
        { 0.01, { -5000, 5000 }, L"ランダム移動", 4, { 15 }, {}, "-50.00,50.00,ランダム移動,4|15" },
        { 0.01, { 0, 1 }, L"ランダム移動", 4, { 2.5, -0.125 }, {}, "0.00,0.01,ランダム移動,4|2.5,-0.125" },
        { 1, { 0, 100 }, L"直線移動(時間制御)", 0, {}, { 0.25, 0, 0.5, 1 }, "0,100,直線移動(時間制御),0|0.25,0,0.5,1" },
    };
    for (const Row& row : table) {
        NumberFixture fixture({ 0, -100000, 100000, row.step });
        auto& item = fixture.item;
        item.movement = MovementList::find(row.movement);
        item.values = row.values;
        item.flags = row.flags;
        item.movementParams = row.params;
        item.timeCurve = row.curve;
        EXPECT_EQ(item.toString(), row.text);

        // Parsing the text gives back the same item.
        NumberFixture parsed({ 0, -100000, 100000, row.step });
        // Parsing starts from a freshly built item, so a setting missing from the text would show
        // up as a difference.
        parsed.item.fromString(row.text);
        EXPECT_TRUE(parsed.item.equals(item)) << row.text;
        EXPECT_EQ(parsed.item.toString(), row.text);
    }
}

TEST(EffectItemNumber, ParsingRoundsHalfAwayFromZeroAndClamps)
{
    struct Row {
        ItemShape shape;
        const char* text;
        std::vector<int32_t> values;
    };
    // With a step of 0.01, 0.125 scales to 12.5 and becomes 13, and its negative becomes -13.
    // Limits apply after scaling: 1e6 ends at 10000, the stored form of 100. Each value of a list
    // is clamped on its own, and "nan" ends up as 0.
    const std::vector<Row> table = {
        { { 0, -100, 100, 0.01 }, "0.125", { 13 } },
        { { 0, -100, 100, 0.01 }, "-0.125", { -13 } },
        { { 0, -100, 100, 0.01 }, " +2.5", { 250 } },
        { { 0, -100, 100, 0.01 }, "1e6", { 10000 } },
        { { 0, -100, 100, 0.01 }, "-1e300", { -10000 } },
        { { 0, 0, 100, 1 }, "-3", { 0 } },
        { { 0, -100, 100, 0.1 }, "0,1000,直線移動,0", { 0, 1000 } },
        { { 0, -100, 100, 1 }, "nan", { 0 } },
    };
    for (const Row& row : table) {
        NumberFixture fixture(row.shape);
        fixture.item.fromString(row.text);
        EXPECT_EQ(fixture.item.values, row.values) << row.text;
    }
    NumberFixture fixture({ 0, -100, 100, 0.01 });
    fixture.item.fromString("0.125");
    EXPECT_EQ(fixture.item.movement, MovementList::noMove());
    EXPECT_EQ(fixture.item.flags, 0);
}

TEST(EffectItemNumber, ParsingReadsMovementFlagsParametersAndCurve)
{
    NumberFixture fixture({ 0, -1000, 1000, 0.1 });
    auto& item = fixture.item;
    item.fromString("0,100.5,直線移動,1");
    EXPECT_EQ(item.values, (std::vector<int32_t> { 0, 1005 }));
    EXPECT_STREQ(item.movement->name, L"直線移動");
    EXPECT_EQ(item.flags, 1);

    // A movement without parameters takes its curve from the first part, and only
    // when it uses time control.
    item.fromString("1,2,直線移動(時間制御),0|0.1,0.2,0.3,0.4");
    EXPECT_EQ(item.timeCurve, (std::vector<double> { 0.1, 0.2, 0.3, 0.4 }));
    EXPECT_TRUE(item.movementParams.empty());
    item.fromString("1,2,直線移動,0|0.1,0.2,0.3,0.4");
    EXPECT_TRUE(item.timeCurve.empty());
    // This movement has parameters, so the first part after the bar belongs to them and the second
    // would be the curve. It is dropped because the movement has no time control.
    item.fromString("1,2,ランダム移動,4|7|0.1,0.2,0.3,0.4");
    EXPECT_EQ(item.movementParams, std::vector<double> { 7 });
    EXPECT_TRUE(item.timeCurve.empty());
}

TEST(EffectItemNumber, MalformedTextsThrow)
{
    NumberFixture fixture;
    auto& item = fixture.item;
    try {
        // Two fields are neither a lone value nor values with both a movement and flags.
        item.fromString("5,直線移動");
        FAIL();
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("invalid effect parameter."), std::string::npos);
    }
    // An unknown movement raises the program's own exception, while a field that is no number
    // raises std::invalid_argument. A caller has to be ready for both.
    EXPECT_THROW(item.fromString("1,2,無い移動,0"), System::Exception);
    EXPECT_THROW(item.fromString("abc"), std::invalid_argument);
    EXPECT_THROW(item.fromString("1,x,直線移動,0"), std::invalid_argument);
    EXPECT_THROW(item.fromString("1,2,直線移動,z"), std::invalid_argument);
    EXPECT_THROW(item.fromString("1,2,ランダム移動,4|q"), std::invalid_argument);
}

TEST(EffectItemNumber, OldTrackTextsGoThroughTheEditModelsConverter)
{
    NumberFixture fixture({ 0, -1000, 1000, 0.1 });
    auto& item = fixture.item;
    // A number from a script is read as it stands.
    item.fromLmoString("12.5", L"X", L"座標", true);
    EXPECT_EQ(item.values, std::vector<int32_t> { 125 });

    std::string seen;
    // The converter receives the whole old text and returns one in the current form, which is then
    // parsed as usual: 10 at a step of 0.1 is stored as 100.
    EffectItemNumber::setOldTrackConverter([&](std::string_view text) {
        // Copied into a string, since the view need not outlive the call.
        seen = text;
        return std::string("0,10,直線移動,3");
    });
    item.fromLmoString("0,10,65", L"X", L"座標", false);
    EXPECT_EQ(seen, "0,10,65");
    EXPECT_EQ(item.values, (std::vector<int32_t> { 0, 100 }));
    EXPECT_EQ(item.flags, 3);
    // The converter refers to a local of this test and would otherwise stay installed for later
    // ones.
    EffectItemNumber::setOldTrackConverter({});

    // Without a converter an old mode number names no movement.
    EXPECT_THROW(item.fromLmoString("0,10,65", L"X", L"座標", false), System::Exception);
}

TEST(EffectItemNumber, SetAndAddStayWithinTheRange)
{
    NumberFixture fixture({ 0, -100, 100, 0.1 });
    auto& item = fixture.item;
    // The upper limit of 100 is stored as 1000, and anything above it lands there.
    item.setValue(1e6, 0);
    EXPECT_EQ(item.values[0], 1000);
    item.setValue(1e12, 0); // beyond 32 bits still lands on the limit
    EXPECT_EQ(item.values[0], 1000);
    item.setValue(-std::numeric_limits<double>::infinity(), 0);
    EXPECT_EQ(item.values[0], -1000);
    // An index past the end is ignored and does not lengthen the list.
    item.setValue(5, 1); // no such point
    EXPECT_EQ(item.values.size(), 1u);

    item.values[0] = 0;
    // 0.25 scales to 2.5 and rounds to 3. The result tells whether the stored value changed, so a
    // step too small to count, or one made at the limit, gives false.
    EXPECT_TRUE(item.addValue(0.25, 0));
    EXPECT_EQ(item.values[0], 3);
    EXPECT_FALSE(item.addValue(0.01, 0)); // rounds to no change
    EXPECT_TRUE(item.addValue(1e15, 0));
    EXPECT_EQ(item.values[0], 1000);
    EXPECT_FALSE(item.addValue(1, 0));
    EXPECT_FALSE(item.addValue(1, -1));
}

TEST(EffectItemNumber, AddValueAllSkipsPointsTheMovementDoesNotShow)
{
    NumberFixture fixture;
    auto& item = fixture.item;
    item.movement = MovementList::find(L"瞬間移動");
    item.values = { 1, 2, 3 };
    // With this movement the last of the three values is not shown, so it keeps its 3.
    EXPECT_TRUE(item.addValueAll(10));
    EXPECT_EQ(item.values, (std::vector<int32_t> { 11, 12, 3 }));
}

TEST(EffectItemNumber, ResizeKeepsTheEndValue)
{
    NumberFixture fixture;
    auto& item = fixture.item;
    item.movement = MovementList::find(L"直線移動");
    // Shrinking from four to three drops the 3 and keeps the 4, since the last value belongs to
    // the object's end. Growing repeats the last value.
    item.values = { 1, 2, 3, 4 };
    EXPECT_EQ(item.resizeValues(3), 3);
    EXPECT_EQ(item.values, (std::vector<int32_t> { 1, 2, 4 }));
    item.values = { 1, 2 };
    item.resizeValues(4);
    EXPECT_EQ(item.values, (std::vector<int32_t> { 1, 2, 2, 2 }));
    // Ignoring middle points keeps the first and the last value only.
    item.values = { 1, 2, 3, 4, 5 };
    item.flags = EffectItemNumber::flagIgnoreMiddlePoints;
    item.resizeValues(5);
    EXPECT_EQ(item.values, (std::vector<int32_t> { 1, 5 }));
    // A fixed point count wins.
    item.movement = MovementList::movieRange();
    item.resizeValues(7);
    EXPECT_EQ(item.values.size(), 2u);
}

TEST(EffectItemNumber, ChoosingAMovementAppliesItsDefaults)
{
    NumberFixture fixture;
    auto& item = fixture.item;
    // Three middle points plus start and end make five values. The movements with flags 4 below
    // get only two.
    Effect::ObjectFrames object { 0, 100, { 20, 50, 70 } };
    struct Row {
        const wchar_t* movement;
        int flags;
        size_t count;
        std::vector<double> params;
    };
    for (const Row& row : std::vector<Row> { { L"補間移動", 3, 5, {} }, { L"ランダム移動", 4, 2, { 15 } },
             { L"直線移動", 0, 5, {} }, { L"移動量指定", 4, 2, {} } }) {
        item.movement = MovementList::find(row.movement);
        // Leftover parameters, so each row also shows that they are replaced by the movement's
        // defaults or cleared.
        item.movementParams = { 1, 2, 3 };
        item.applyMovementDefaults(object);
        EXPECT_EQ(item.flags, row.flags) << row.count;
        EXPECT_EQ(item.values.size(), row.count);
        EXPECT_EQ(item.movementParams, row.params);
    }
    item.movement = MovementList::find(L"ランダム移動");
    // Two values do not fit a movement whose default list is the single 15, so the default list
    // comes back.
    item.movementParams = { 1, 2 };
    EXPECT_EQ(item.syncMovementParams(), std::vector<double> { 15 });
}

TEST(EffectItemNumber, PointValuesFollowInsertedAndRetakenPoints)
{
    NumberFixture fixture({ 5, -100, 100, 0.1 });
    auto& item = fixture.item;
    item.movement = MovementList::find(L"直線移動");
    item.values = { 10, 20 };
    // Without a value of its own the new point takes the item's default (50); the edit
    // model passes a copy of the point it follows when it wants that one repeated.
    item.values = { 10, 20, 30 };
    // The new value goes in after the given index.
    item.insertPointValue(1, nullptr);
    EXPECT_EQ(item.values, (std::vector<int32_t> { 10, 20, 50, 30 }));
    item.values = { 10, 20 };
    item.insertPointValue(0, nullptr);
    EXPECT_EQ(item.values, (std::vector<int32_t> { 10, 50, 20 }));

    EffectItemNumber::PointOverrides overrides;
    // The first number is the shown value, here stored as 3000 although the limit is 1000. An
    // index of -1 leaves the choice of point to the call.
    overrides[&item] = { 300.0, -1 }; // stored without clamping
    // Index 5 is past the end, yet the new value lands before the last one, so 20 remains the end
    // value.
    item.insertPointValue(5, &overrides);
    EXPECT_EQ(item.values, (std::vector<int32_t> { 10, 50, 3000, 20 }));
    overrides[&item] = { 1.5, 0 };
    // Index 9 falls back to the last point. The 0 in the override does not redirect this call,
    // unlike an insertion.
    item.setPointValue(9, &overrides);
    EXPECT_EQ(item.values, (std::vector<int32_t> { 10, 50, 3000, 15 }));
    // An override naming another point inserts after that one.
    overrides[&item] = { 7.0, 0 };
    item.insertPointValue(2, &overrides);
    EXPECT_EQ(item.values, (std::vector<int32_t> { 10, 70, 50, 3000, 15 }));

    // Fixed counts and whole-object items keep their values.
    item.flags = EffectItemNumber::flagIgnoreMiddlePoints;
    item.insertPointValue(0, nullptr);
    EXPECT_EQ(item.values.size(), 5u);
}

TEST(EffectItemNumber, AnchorTargetsMapToPointIndexes)
{
    NumberFixture fixture;
    auto& item = fixture.item;
    item.movement = MovementList::find(L"直線移動");
    // Two middle points give four targets: 0 for the start, 1 and 2 for the middle points, 3 for
    // the end.
    Effect::ObjectFrames object { 0, 30, { 10, 20 } };
    item.values = { 0, 0, 0, 0 };
    item.setValueAtTarget(2, object, 7);
    item.setValueAtTarget(3, object, 9);
    EXPECT_EQ(item.values, (std::vector<int32_t> { 0, 0, 7, 9 }));
    EXPECT_TRUE(item.addValueAtTarget(EffectItemNumber::allPoints, object, 1));
    EXPECT_EQ(item.values, (std::vector<int32_t> { 1, 1, 8, 10 }));
    // With whole-object values a middle point has nothing to change.
    item.values = { 0, 0 };
    EXPECT_FALSE(item.addValueAtTarget(1, object, 5));
    // With only two values, the end target 3 maps to index 1.
    item.setValueAtTarget(3, object, 4);
    EXPECT_EQ(item.values, (std::vector<int32_t> { 0, 4 }));
}

TEST(EffectItemNumber, IsAtValuePoint)
{
    NumberFixture fixture;
    auto& item = fixture.item;
    item.movement = MovementList::find(L"直線移動");
    Effect::ObjectFrames object { 0, 30, { 10, 20 } };
    Effect::RenderContext context;
    context.object = &object;
    // Frame and position have to change together, because the position is worked out from the
    // frame and a stale one would describe another place.
    auto at = [&](int frame) {
        context.frame = frame;
        context.position = object.locate(frame);
        return item.isAtValuePoint(context);
    };
    // Four values cover the start, both middle points and the end, so frame 10 counts and frame 15
    // does not.
    item.values = { 0, 0, 0, 0 };
    EXPECT_TRUE(at(0));
    EXPECT_TRUE(at(10));
    EXPECT_FALSE(at(15));
    EXPECT_TRUE(at(30));
    // With two values the middle points hold none of their own, and only the object's ends count.
    item.values = { 0, 0 };
    EXPECT_FALSE(at(10));
    EXPECT_TRUE(at(30));
    // A single value holds for the whole object, so every frame is a value point.
    item.values = { 0 };
    EXPECT_TRUE(at(15));
}

TEST(EffectItemNumber, TimeRemap)
{
    NumberFixture fixture;
    auto& item = fixture.item;
    item.movement = MovementList::linearSpeed();
    // One key of zeros is the neutral curve, which leaves time as it is.
    item.timeCurve = { 0, 0, 0, 0 };
    for (double x : { 0.0, 0.3, 0.5, 1.0 })
        EXPECT_NEAR(item.timeRemap(x), x, 1e-9);
    // Two keys: a straight line from (0, 0) to (1, 0.5) with zero handles.
    item.timeCurve = { 0, 0, 0, 0, 1, 0.5, 0, 0 };
    EXPECT_NEAR(item.timeRemap(0.5), 0.25, 1e-6);
    EXPECT_NEAR(item.timeRemap(1.5), 0.5, 1e-12); // beyond the last key
    // Movements without time control ignore the curve.
    item.movement = MovementList::find(L"直線移動");
    EXPECT_EQ(item.timeRemap(0.5), 0.5);
}

TEST(EffectItemNumber, CopyEqualsAndClone)
{
    // The second item has a step of 1, so its scale of 10 afterwards shows that copyValue brings
    // the scale along with the values.
    NumberFixture a({ 0, -10, 10, 0.1 }), b;
    a.item.movement = MovementList::find(L"直線移動");
    a.item.values = { 1, 2 };
    a.item.flags = 2;
    a.item.visible = 0;
    b.item.copyValue(a.item);
    EXPECT_TRUE(b.item.equals(a.item));
    EXPECT_EQ(b.item.visible, 1); // not a value setting
    EXPECT_EQ(b.item.scale, 10);
    auto copy = a.item.clone();
    EXPECT_TRUE(copy->equals(a.item));
    // A clone copies visibility as well, which copyValue leaves alone.
    EXPECT_EQ(copy->to<EffectItemNumber>().visible, 0);
    // NaN is not equal to itself, so two items holding it compare as different even when
    // everything else matches.
    a.item.movementParams = { std::nan("") };
    b.item.movementParams = { std::nan("") };
    EXPECT_FALSE(b.item.equals(a.item));
}

TEST(EffectItemNumber, ReadingAnItemWithoutValuesThrows)
{
    NumberFixture fixture;
    // A constructed item has one value, so the list is emptied by hand to reach the check.
    fixture.item.values.clear();
    try {
        fixture.item.valueAt(0);
        FAIL();
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("item value index out of range."), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Effect::EffectItemNumber::clampValueIndex"), std::string::npos);
    }
}

const wchar_t positionName[] = L"座標";

class Position : public Effect::EffectBase {
public:
    Position()
        : EffectBase(positionName, typeFilter, mediaVideo, L"")
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Position>(); }
    EffectItemNumber x { items, L"X", 0, -1000, 1000, 0.1 };
    EffectItemNumber y { items, L"Y", 0, -1000, 1000, 0.1 };
};

TEST(EffectItemNumber, ASectionValueThatFailsToParseIsSkippedWithAWarning)
{
    System::IniFile file;
    // The broken X comes before a good Y, so the test also shows that reading goes on after a
    // failure.
    file.loadMemory("[Effect.0]\neffect.name=座標\nX=abc\nY=0,12.5,直線移動,0\n");
    Position effect;
    // Stored as 30, which is neither the default nor a result of the bad text, so finding it later
    // proves that X was left untouched.
    effect.x.setValue(3, 0);
    // Must exist before the load in order to catch its warning.
    TestSupport::LogCapture log;
    effect.loadIniSectionParameter(file.getIndexedSection("Effect", 0));
    EXPECT_TRUE(log.contains("WARN", "X=abc"));
    EXPECT_EQ(effect.x.values, std::vector<int32_t> { 30 });
    EXPECT_EQ(effect.y.values, (std::vector<int32_t> { 0, 125 }));
}

TEST(EffectItemLayerObject, FollowsTheObjectOnEachPointsLayer)
{
    Effect::EffectItemList items;
    Effect::EffectItemLayerObject target(items, L"ターゲットレイヤー", 0, 0, 100, 1);
    EXPECT_EQ(items.size(), 1u); // the X, Y, Z items stay private
    target.movement = MovementList::find(L"直線移動");
    // The values are layer numbers: the start follows layer 2, the end names layer 0.
    target.values = { 2, 0 };
    // Returning false means that there is no object to follow on that layer, and the point given
    // by the caller is used instead.
    Effect::EffectItemLayerObject::setFollower(
        [](int layer, const Effect::RenderContext&, std::array<double, 3>& position) {
            if (layer != 2)
                return false;
            position = { 100.0, -40.0, 8.0 };
            return true;
        });
    // Frame 5 of 10 weighs both ends equally: (100 + 0) / 2 is 50, (-40 + 0) / 2 is -20 and (8 +
    // 20) / 2 is 14.
    Effect::ObjectFrames object { 0, 10, {} };
    Effect::RenderContext context;
    context.object = &object;
    context.frame = 5;
    context.position = object.locate(5);
    // Half way from the followed object to the given point (0, 0, 20).
    auto position = target.getTargetPosition(context, 0, 0, 20);
    EXPECT_FLOAT_EQ(position[0], 50.0f);
    EXPECT_FLOAT_EQ(position[1], -20.0f);
    EXPECT_FLOAT_EQ(position[2], 14.0f);

    // A clone follows with its own private items.
    auto copy = target.clone();
    auto& cloned = copy->to<Effect::EffectItemLayerObject>();
    // Both ends now name layer 0, where nothing is followed, so the given point comes back
    // unchanged. The original must still give 50 afterwards.
    cloned.values = { 0, 0 };
    position = cloned.getTargetPosition(context, 1, 2, 3);
    EXPECT_FLOAT_EQ(position[0], 1.0f);
    EXPECT_FLOAT_EQ(target.getTargetPosition(context, 0, 0, 20)[0], 50.0f);
    Effect::EffectItemLayerObject::setFollower({});
}

} // namespace
