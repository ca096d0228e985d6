// Tests of the anchors of filters that place a point of the image in X and Y.
#include <gtest/gtest.h>

#include <memory>

#include "effect/RecordingAnchorSink.h"
#include "effect/anchor/MoveXYAnchorEffect.h"
#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/movement/MovementList.h"

using Anchor::AnchorItem;
using TestSupport::RecordingAnchorSink;

namespace {
// A minimal concrete filter: its constructor hands the base class the group holding x and y, and
// the base builds the anchors and applies drags through that group.
class PointFilter : public Effect::MoveXYAnchorEffect {
public:
    PointFilter()
        : MoveXYAnchorEffect(L"点", typeFilter, mediaVideo, mediaVideo, L"")
    {
        // Points at a member of this same object, so a copied filter would still edit the group of
        // the one it was copied from.
        positionGroup = &group;
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<PointFilter>(); }

    Effect::EffectItemNumber x { items, L"X", 0, -1000, 1000, 1 };
    Effect::EffectItemNumber y { items, L"Y", 0, -1000, 1000, 1 };
    // Declared after x and y so that both exist when the group is built from their addresses.
    Effect::EffectItemNumberGroup group { items, L"Group", { &x, &y }, true };
};

// A filter on an object of frames 0 … 20 (one middle point at 10) drawn at (100, 0)
// in a 1920 × 1080 scene, rendered at frame 5.
struct Fixture {
    // The focus flag is left unset, so a test that expects anchors has to turn it on itself.
    Fixture()
    {
        frames.end = 20;
        frames.middlePoints = { 10 };
        filter->x.setValue(30, 0);
        filter->y.setValue(-20, 0);
        effects = { filter };
        context.object = &frames;
        context.objectEffects = &effects;
        context.anchorList = &sink;
        context.sceneWidth = 1920;
        context.sceneHeight = 1080;
        context.drawRecord.x = 100;
        context.updateObjectTime(5);
    }
    Effect::ObjectFrames frames;
    std::shared_ptr<PointFilter> filter = std::make_shared<PointFilter>();
    std::vector<std::shared_ptr<Effect::EffectBase>> effects;
    RecordingAnchorSink sink;
    Effect::VideoContext context;
};
} // namespace

TEST(MoveXYAnchors, FilterAnchorsOnlyOnTheFocusObjectAtTheImagePoint)
{
    Fixture unfocused;
    unfocused.filter->addAnchors(unfocused.context, 64, 64);
    EXPECT_TRUE(unfocused.sink.anchors.empty());

    Fixture f;
    f.context.focusObject = 1;
    f.filter->addAnchors(f.context, 64, 64);
    // A static point has no section anchors and no path, so the current-frame anchor stands alone.
    ASSERT_EQ(f.sink.anchors.size(), 1u);
    const auto& current = f.sink.anchors.front();
    EXPECT_EQ(current.kind, Anchor::AnchorSink::PointKind::filter);
    EXPECT_EQ(current.item.index, AnchorItem::currentFrameIndex);
    EXPECT_EQ(current.item.flags & AnchorItem::flagCurrent, 0u) << "filters carry no current-frame flag";
    EXPECT_EQ(current.item.flags & AnchorItem::flagDimmed, 0u) << "focused and static: drawn";
    // Goes through the anchor's own matrix, since the point is in image coordinates. The object's
    // place and the point add up: 960 + 100 + 30 = 1090 in x, and 540 - 20 = 520 in y.
    const Effect::Float4 p
        = RecordingAnchorSink::toPixels(current.item.matrix.transform(current.item.point), 1920, 1080);
    EXPECT_NEAR(p.x, 960 + 100 + 30, 1e-2);
    EXPECT_NEAR(p.y, 540 - 20, 1e-2);
}

TEST(MoveXYAnchors, MovingPointShowsEverySectionPointAndDragsInImageCoordinates)
{
    Fixture f;
    f.context.focusObject = 1;
    f.filter->x.movement = Effect::MovementList::find(L"直線移動");
    // One value for each of the object's points, at frames 0, 10 and 20. y stays static at -20.
    f.filter->x.resizeValues(3);
    f.filter->x.setValue(0, 0);
    f.filter->x.setValue(40, 1);
    f.filter->x.setValue(80, 2);
    f.filter->addAnchors(f.context, 64, 64);
    const auto sections = f.sink.find("point", static_cast<int>(AnchorItem::flagSection));
    ASSERT_EQ(sections.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(sections[i]->item.point.x, 40.0f * i);
    ASSERT_EQ(f.sink.polylines.size(), 1u);
    // Two sections of 32 steps, one closing sample and one extra for the middle point make 66.
    EXPECT_EQ(f.sink.polylines[0].size(), 32u * 2 + 1 + 1);

    AnchorItem held = sections[1]->item;
    // The old z is 7 and the drag reports 99, so the last check can tell which one was kept.
    held.current.z = 7;
    // The drag is 3 right and 4 up, so point 1 goes from 40 to 43 and y from -20 to -24, while the
    // start point keeps its 0.
    f.sink.nextLocal = { held.current.x + 3, held.current.y - 4, 99, 1 };
    Anchor::AnchorEvent drag = f.sink.dragOf(f.frames, held);
    EXPECT_TRUE(f.filter->anchorEvent(drag));
    EXPECT_DOUBLE_EQ(f.filter->x.valueAt(0), 0);
    EXPECT_DOUBLE_EQ(f.filter->x.valueAt(1), 43);
    EXPECT_DOUBLE_EQ(f.filter->y.valueAt(0), -24) << "a static item takes the drag at its one value";
    EXPECT_FLOAT_EQ(held.current.z, 7) << "the anchor keeps its old z";

    Anchor::AnchorEvent command;
    command.kind = Anchor::AnchorEvent::kindCommand;
    command.command = 102;
    command.object = &f.frames;
    command.anchor = &held;
    // The command is reported as handled even though the filter leaves its values alone.
    EXPECT_TRUE(f.filter->anchorEvent(command));
    EXPECT_DOUBLE_EQ(f.filter->x.valueAt(1), 43) << "key commands change nothing";
}
