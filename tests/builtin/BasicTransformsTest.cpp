// The placement filters' changes to the draw record, the position filter's anchors,
// the flat output's view record and the control objects' views.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "builtin/FocusSection.h"
#include "builtin/PlacementRun.h"
#include "builtin/basic/BasicAlpha.h"
#include "builtin/basic/BasicAngle.h"
#include "builtin/basic/BasicMove.h"
#include "builtin/basic/BasicScale.h"
#include "builtin/control/CameraControl.h"
#include "builtin/control/GroupControl.h"
#include "builtin/output/SimpleOutput.h"
#include "effect/RecordingAnchorSink.h"
#include "effect/context/VideoContext.h"
#include "effect/movement/MovementList.h"

using Anchor::AnchorItem;
using BuiltinTest::runPlacement;
using Effect::BasicAlpha;
using Effect::BasicAngle;
using Effect::BasicMove;
using Effect::BasicScale;
using Effect::DrawRecord;
using Effect::VideoContext;
using TestSupport::RecordingAnchorSink;

// Runs placement filters one after another on a single context and looks only at the draw record
// they leave, so no image is involved.
TEST(BasicTransforms, FiltersAccumulateTheirChangesInChainOrder)
{
    struct Case {
        const char* name;
        std::function<void(VideoContext&)> run;
        std::function<void(const DrawRecord&)> check;
    };
    const Case cases[] = {
        { "two position filters of X 100 move by 200",
            [](VideoContext& c) {
                // The second filter starts from the record the first one left: 100 + 100 = 200 for
                // X and -3 - 3 = -6 for Z.
                for (int i = 0; i < 2; ++i)
                    runPlacement<BasicMove>(c, { { &BasicMove::x, 100 }, { &BasicMove::z, -3 } });
            },
            [](const DrawRecord& r) {
                EXPECT_FLOAT_EQ(r.x, 200);
                EXPECT_FLOAT_EQ(r.z, -6);
            } },
        { "zoom 50 with X 200 keeps the width and halves the rest",
            [](VideoContext& c) {
                // The percentages multiply per axis: X gets 0.5 * 2 = 1, while Y and Z keep the
                // zoom's 0.5.
                runPlacement<BasicScale>(c, { { &BasicScale::zoom, 50 }, { &BasicScale::x, 200 } });
            },
            [](const DrawRecord& r) {
                EXPECT_FLOAT_EQ(r.sx, 1);
                EXPECT_FLOAT_EQ(r.sy, 0.5f);
                EXPECT_FLOAT_EQ(r.sz, 0.5f);
            } },
        { "angles add",
            [](VideoContext& c) {
                // A rotation already in the record, as an earlier effect would leave it. The
                // filter must add to it, 10 - 30 = -20, not replace it.
                c.drawRecord.ry = 10;
                runPlacement<BasicAngle>(c, { { &BasicAngle::x, 15 }, { &BasicAngle::y, -30 } });
            },
            [](const DrawRecord& r) {
                EXPECT_FLOAT_EQ(r.rx, 15);
                EXPECT_FLOAT_EQ(r.ry, -20);
            } },
        { "transparency 25 twice leaves 0.5625",
            [](VideoContext& c) {
                // Opacities multiply, 0.75 * 0.75 = 0.5625. Adding the transparencies would give
                // 0.5 instead.
                for (int i = 0; i < 2; ++i)
                    runPlacement<BasicAlpha>(c, { { &BasicAlpha::transparency, 25 } });
            },
            [](const DrawRecord& r) { EXPECT_FLOAT_EQ(r.alpha, 0.5625f); } },
        { "transparency 100 gives opacity 0",
            [](VideoContext& c) {
                runPlacement<BasicAlpha>(c, { { &BasicAlpha::transparency, 100 } });
            },
            [](const DrawRecord& r) { EXPECT_FLOAT_EQ(r.alpha, 0); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::ObjectFrames frames;
        // A new context per row, so that each starts from a default record and no row's changes
        // reach the next.
        VideoContext context;
        context.object = &frames;
        c.run(context);
        c.check(context.drawRecord);
    }
}

TEST(BasicTransforms, FlatOutputViewRoundsThePositionAndClampsTheBlendMode)
{
    Effect::ObjectFrames frames;
    VideoContext context;
    context.object = &frames;
    Effect::SimpleOutput output;
    // A fraction that must be dropped: 10.4 becomes 10 in the view.
    output.x.setValue(10.4, 0);
    output.y.setValue(-2, 0);
    output.zoom.setValue(200, 0);
    output.transparency.setValue(50, 0);
    // Deliberately above the highest mode; the view must hold 23 instead of passing 30 on.
    output.blendMode.value = 30;
    DrawRecord view = output.getOutputView(context);
    EXPECT_FLOAT_EQ(view.x, 10);
    EXPECT_FLOAT_EQ(view.y, -2);
    EXPECT_FLOAT_EQ(view.sx, 2);
    EXPECT_FLOAT_EQ(view.sz, 2);
    EXPECT_FLOAT_EQ(view.alpha, 0.5f);
    EXPECT_EQ(view.blend, 23);
    // Once the position counts as resolved, the output's own X of 10.4 must not be applied again,
    // so the view's X falls back to 0.
    context.positionResolved = 1;
    view = output.getOutputView(context);
    EXPECT_FLOAT_EQ(view.x, 0);
    EXPECT_TRUE(output.label.noSave);
    EXPECT_EQ(output.items.size(), 7u);
}

// Follows one moving filter through the order used for the focused object: run the chain, collect
// the anchors, then drag one. Each step uses what the one before left in the context or the sink.
TEST(BasicTransforms, MovingPositionFilterShowsSectionAnchorsAndPathButNoHandleAtTheCurrentFrame)
{
    // Frames 0 … 60 with one middle point at 30; X moves linearly 0 → 100 → 400.
    Effect::ObjectFrames frames;
    frames.start = 0;
    frames.end = 60;
    // One middle point splits the object into two sections, so X needs three values: at frames 0,
    // 30 and 60.
    frames.middlePoints = { 30 };
    auto move = std::make_shared<Effect::BasicMove>();
    move->x.movement = Effect::MovementList::find(L"直線移動");
    // Makes room for the three values before indices 1 and 2 are written.
    move->x.resizeValues(3);
    move->x.setValue(0, 0);
    move->x.setValue(100, 1);
    move->x.setValue(400, 2);
    // Y has a single value and does not move, so every anchor is expected at the same height.
    move->y.setValue(20, 0);
    std::vector<std::shared_ptr<Effect::EffectBase>> effects { move };
    RecordingAnchorSink sink;
    VideoContext context;
    // Frame 15 is halfway through the first section, so X is 0 + 100 * 15 / 30 = 50.
    BuiltinTest::placeFocusSection(context, frames, effects, sink, 15);
    // The filter changes only the draw record, so it can run without an image.
    move->filterVideo(context, nullptr); // the chain has run: the record holds X(15) = 50
    ASSERT_FLOAT_EQ(context.drawRecord.x, 50);
    move->addAnchors(context, 100, 100);

    const auto points = sink.find("point");
    // At least the current anchor and the three section anchors; the ASSERT also guards the use of
    // points[0] below.
    ASSERT_GE(points.size(), 4u);
    // The current anchor: dimmed (no drawn handle) because the object moves.
    const auto* current = points[0];
    EXPECT_EQ(current->item.index, AnchorItem::currentFrameIndex);
    EXPECT_TRUE(current->item.flags & AnchorItem::flagDimmed);
    // The anchor's origin goes through its matrix to pixels of a 1920 x 1080 screen. Position 0, 0
    // is the screen's centre, 960, 540, so X 50 and Y 20 are added to that.
    const Effect::Float4 at = RecordingAnchorSink::toPixels(current->item.matrix.transform({ 0, 0, 0, 1 }), 1920, 1080);
    EXPECT_NEAR(at.x, 960 + 50, 1e-2);
    EXPECT_NEAR(at.y, 540 + 20, 1e-2);
    const auto sections = sink.find("point", static_cast<int>(AnchorItem::flagSection));
    ASSERT_EQ(sections.size(), 3u);
    const float xs[3] = { 0, 100, 400 };
    for (int i = 0; i < 3; ++i) {
        // Section anchors come in time order, and each index is that of the X value it stands for.
        EXPECT_EQ(sections[i]->item.index, i);
        const Effect::Float4 p
            = RecordingAnchorSink::toPixels(sections[i]->item.matrix.transform({ 0, 0, 0, 1 }), 1920, 1080);
        EXPECT_NEAR(p.x, 960 + xs[i], 1e-2) << i;
        // The item also carries the point's own value, not just a matrix that places it on screen.
        EXPECT_FLOAT_EQ(sections[i]->item.point.x, xs[i]) << i;
    }
    ASSERT_EQ(sink.polylines.size(), 1u);
    // The path takes 32 steps per section, so its length follows the number of sections: 66 points
    // for two.
    EXPECT_EQ(sink.polylines[0].size(), 32u * 2 + 1 + 1);
    // Collecting leaves the chain's record and frame as they were.
    EXPECT_FLOAT_EQ(context.drawRecord.x, 50);
    EXPECT_EQ(context.frame, 15);

    // Dragging the current anchor by 5 pixels moves every point of X.
    AnchorItem held = current->item;
    // Sets the position the sink will report for the pointer: 5 to the right of where the anchor
    // was taken, with Y and Z unchanged.
    sink.nextLocal = { held.current.x + 5, held.current.y, held.current.z, 1 };
    Anchor::AnchorEvent drag;
    drag.kind = Anchor::AnchorEvent::kindDrag;
    drag.object = &frames;
    // Points at a copy of the item, which stays valid for the whole call whatever happens to the
    // sink's list.
    drag.anchor = &held;
    drag.list = &sink;
    EXPECT_TRUE(move->anchorEvent(drag));
    // The first and last values both move by 5, 0 to 5 and 400 to 405, so the whole path shifts
    // and keeps its shape.
    EXPECT_DOUBLE_EQ(move->x.valueAt(0), 5);
    EXPECT_DOUBLE_EQ(move->x.valueAt(2), 405);
}

TEST(BasicTransforms, ControlViewsAddTheirPositionToTheRecord)
{
    // The record as the chain left it, plus the control's X, Y and Z; the rest unchanged.
    struct Case {
        const char* name;
        // Returns the record by value, because the control it came from is destroyed when the
        // lambda ends.
        std::function<DrawRecord(VideoContext&, double x, double y, double z)> view;
    };
    const Case cases[] = {
        { "group control",
            [](VideoContext& c, double x, double y, double z) {
                Effect::GroupControl group;
                group.x.setValue(x, 0);
                group.y.setValue(y, 0);
                group.z.setValue(z, 0);
                return group.getOutputView(c);
            } },
        { "camera control",
            [](VideoContext& c, double x, double y, double z) {
                Effect::CameraControl camera;
                camera.x.setValue(x, 0);
                camera.y.setValue(y, 0);
                camera.z.setValue(z, 0);
                return camera.getOutputView(c);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::ObjectFrames frames;
        VideoContext context;
        context.object = &frames;
        // Nonzero values on every axis, so a view that replaced the record's position instead of
        // adding to it would fail.
        context.drawRecord.x = 5;
        context.drawRecord.y = -7;
        context.drawRecord.z = 1.5f;
        context.drawRecord.alpha = 0.25f;
        const DrawRecord view = c.view(context, 120.5, -40, 300);
        // 5 + 120.5 stays 125.5: unlike the flat output's view, these views do not round the
        // position.
        EXPECT_FLOAT_EQ(view.x, 125.5f);
        EXPECT_FLOAT_EQ(view.y, -47);
        EXPECT_FLOAT_EQ(view.z, 301.5f);
        EXPECT_FLOAT_EQ(view.alpha, 0.25f);
        EXPECT_FLOAT_EQ(context.drawRecord.x, 5) << "the context's own record is left as it was";
    }
}
