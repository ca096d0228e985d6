// Tests of the standard output's view record: position, rotation, centre, zoom,
// aspect, transparency and blend mode added to what the chain left.
#include <gtest/gtest.h>

#include "effect/context/VideoContext.h"
#include "effect/output/BasicOutput.h"

using Effect::BasicOutput;
using Effect::DrawRecord;
using Effect::VideoContext;

namespace {
struct Fixture {
    // A short object without middle points is enough, since the cases set only value 0 of each
    // item. The output view is read at the context's initial frame.
    Fixture()
    {
        object.start = 0;
        object.end = 10;
        context.object = &object;
    }
    Effect::ObjectFrames object;
    VideoContext context;
    Effect::VideoOutput output;
};
} // namespace

TEST(BasicOutputView, ItemsAddToTheChainsRecordInTheirOrder)
{
    // One row has two halves: set prepares the items and the record the chain left behind, check
    // looks at the record that getOutputView returns.
    struct Case {
        const char* name;
        std::function<void(BasicOutput&, VideoContext&)> set;
        std::function<void(const DrawRecord&)> check;
    };
    // A row touches only what it tests. The other items keep their defaults, which must leave the
    // record as it is, or the expected numbers would not come out.
    const Case cases[] = {
        { "position added",
            [](BasicOutput& o, VideoContext& c) {
                o.x.setValue(10, 0);
                o.z.setValue(-5, 0);
                c.drawRecord.x = 3;
            },
            [](const DrawRecord& v) {
                // The item's 10 is added to the 3 already in the record. Z starts from 0 and
                // becomes -5.
                EXPECT_FLOAT_EQ(v.x, 13);
                EXPECT_FLOAT_EQ(v.z, -5);
            } },
        { "position already placed",
            [](BasicOutput& o, VideoContext& c) {
                o.x.setValue(10, 0);
                // With this set, the item's position is not added again: x stays at the record's 0
                // although the item says 10.
                c.positionPlaced = 1;
            },
            [](const DrawRecord& v) { EXPECT_FLOAT_EQ(v.x, 0); } },
        { "rotation and centre",
            [](BasicOutput& o, VideoContext& c) {
                o.rotationY.setValue(30, 0);
                o.centerX.setValue(7, 0);
                c.drawRecord.ry = 5;
            },
            [](const DrawRecord& v) {
                // Angles are added as they stand, 5 + 30 = 35.
                EXPECT_FLOAT_EQ(v.ry, 35);
                EXPECT_FLOAT_EQ(v.cx, 7);
            } },
        { "zoom multiplies every scale",
            [](BasicOutput& o, VideoContext& c) {
                o.zoom.setValue(50, 0);
                c.drawRecord.sz = 4;
            },
            [](const DrawRecord& v) {
                // Zoom is a percentage that multiplies: the untouched scales go from 1 to 0.5, and
                // the preset sz from 4 to 2.
                EXPECT_FLOAT_EQ(v.sx, 0.5f);
                EXPECT_FLOAT_EQ(v.sy, 0.5f);
                EXPECT_FLOAT_EQ(v.sz, 2);
            } },
        { "aspect 50 halves the width only", [](BasicOutput& o, VideoContext&) { o.aspect.setValue(50, 0); },
            [](const DrawRecord& v) {
                // The sign picks the side and the amount shrinks it by 1 - 50 / 100. Neither sign
                // enlarges the other side.
                EXPECT_FLOAT_EQ(v.sx, 0.5f);
                EXPECT_FLOAT_EQ(v.sy, 1);
            } },
        { "aspect -50 halves the height only", [](BasicOutput& o, VideoContext&) { o.aspect.setValue(-50, 0); },
            [](const DrawRecord& v) {
                EXPECT_FLOAT_EQ(v.sx, 1);
                EXPECT_FLOAT_EQ(v.sy, 0.5f);
            } },
        { "transparency 100 gives alpha 0", [](BasicOutput& o, VideoContext&) { o.transparency.setValue(100, 0); },
            [](const DrawRecord& v) { EXPECT_FLOAT_EQ(v.alpha, 0); } },
        { "transparency scales the chain's alpha",
            [](BasicOutput& o, VideoContext& c) {
                // 50 percent transparency leaves a factor of 0.5, and 0.5 * 0.5 gives 0.25.
                o.transparency.setValue(50, 0);
                c.drawRecord.alpha = 0.5f;
            },
            [](const DrawRecord& v) { EXPECT_FLOAT_EQ(v.alpha, 0.25f); } },
        { "blend mode 0 keeps the chain's", [](BasicOutput&, VideoContext& c) { c.drawRecord.blend = 21; },
            [](const DrawRecord& v) { EXPECT_EQ(v.blend, 21); } },
        { "blend mode set and clamped", [](BasicOutput& o, VideoContext&) { o.blendMode.value = 40; },
            [](const DrawRecord& v) { EXPECT_EQ(v.blend, 23); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps one row's items and record out of the next.
        Fixture f;
        c.set(f.output, f.context);
        c.check(f.output.getOutputView(f.context));
    }
}

TEST(BasicOutputView, DefinitionOfTheStandardOutput)
{
    Effect::VideoOutput output;
    EXPECT_STREQ(output.name, L"標準描画");
    EXPECT_EQ(output.type, Effect::EffectBase::typeOutput);
    EXPECT_EQ(output.items.size(), 15u);
    EXPECT_TRUE(output.label.noSave);
    EXPECT_EQ(output.positionItems().size(), 3u);
    // The pointers must lead to the members of this same output, so that code going through them
    // changes the values the output draws with.
    EXPECT_EQ(output.zoomItem, &output.zoom);
    EXPECT_EQ(output.rotationItem, &output.rotationZ);
    EXPECT_EQ(output.blendMode.list->choices.size(), 13u);
    EXPECT_STREQ(output.blendMode.list->choices.at(12), L"差分");
    // The result is cast because the concrete type matters: a new instance has to be a VideoOutput
    // again.
    EXPECT_NE(std::dynamic_pointer_cast<Effect::VideoOutput>(output.createInstance()), nullptr);
}
