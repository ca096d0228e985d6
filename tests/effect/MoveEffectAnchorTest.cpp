// Tests of the anchors of an output that places a whole object: where the current
// and section anchors and the path land on screen, and how drags and keypad
// commands edit the items.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "effect/RecordingAnchorSink.h"
#include "effect/context/VideoContext.h"
#include "effect/movement/MovementList.h"
#include "effect/output/BasicOutput.h"

using Anchor::AnchorItem;
using Effect::Float4;
using TestSupport::RecordingAnchorSink;

namespace {
// An output on an object of frames 0 … 90 with middle points at 30 and 60, whose X
// moves linearly through 0, 100, 200, 600 while Y stays at 50; rendered at frame 45
// into a 1920 × 1080 scene as the focus object.
struct MovingOutput {
    // The context holds plain pointers to the frames, effects, sink and output of this fixture, so
    // the fixture must stay in place for as long as the context or a copy of it is used.
    MovingOutput()
    {
        frames.start = 0;
        frames.end = 90;
        frames.middlePoints = { 30, 60 };
        output->x.movement = Effect::MovementList::find(L"直線移動");
        output->x.resizeValues(4);
        const double xs[4] = { 0, 100, 200, 600 };
        for (int i = 0; i < 4; ++i)
            output->x.setValue(xs[i], i);
        output->y.setValue(50, 0);
        // The output has to be in the object's effect list, or addAnchors adds nothing.
        effects = { output };
        context.object = &frames;
        context.objectEffects = &effects;
        context.anchorList = &sink;
        context.outputEffect = output.get();
        context.sceneWidth = 1920;
        context.sceneHeight = 1080;
        context.focusObject = 1;
        context.settingObject = 1;
        // Comes last because it works out the section position from the object set above: frame 45
        // falls in section 1, frames 30 to 59.
        context.updateObjectTime(45);
    }

    // Screen pixels of an anchor's stored point through its stored matrix.
    static Float4 pixels(const AnchorItem& item)
    {
        // Pixels count from the top left corner, so an object at position (0, 0) appears at (960,
        // 540).
        return RecordingAnchorSink::toPixels(item.parentMatrix.transform(item.point), 1920, 1080);
    }

    Effect::ObjectFrames frames;
    std::shared_ptr<Effect::VideoOutput> output = std::make_shared<Effect::VideoOutput>();
    std::vector<std::shared_ptr<Effect::EffectBase>> effects;
    RecordingAnchorSink sink;
    Effect::VideoContext context;
};

// Finds the three-dimensional point that carries the current-frame index. The result points into
// the sink's list, so it is valid only until more anchors are recorded. It is null when there is
// none, so callers assert on it first.
const RecordingAnchorSink::Recorded* centreAnchor(const RecordingAnchorSink& sink)
{
    for (const auto& r : sink.anchors)
        if (r.builder == "point" && r.kind == Anchor::AnchorSink::PointKind::point3D
            && r.item.index == AnchorItem::currentFrameIndex)
            return &r;
    return nullptr;
}
} // namespace

TEST(MoveEffectAnchors, CurrentAndSectionAnchorsSitAtThePositionsOnScreen)
{
    MovingOutput f;
    // The last two arguments are the image's width and height, which put its corners 100 and 50
    // units from the centre.
    f.output->addAnchors(f.context, 200, 100);

    const auto* centre = centreAnchor(f.sink);
    ASSERT_NE(centre, nullptr);
    // Frame 45 is halfway between the points at 30 (100) and 60 (200).
    const Float4 current = MovingOutput::pixels(centre->item);
    EXPECT_NEAR(current.x, 960 + 150, 1e-2);
    EXPECT_NEAR(current.y, 540 + 50, 1e-2);

    // Section anchors are told apart from other quads by their flag. There is one for each point:
    // the start, the two middle points and the end.
    const auto sections = f.sink.find("quad", static_cast<int>(AnchorItem::flagSection));
    ASSERT_EQ(sections.size(), 4u);
    const float xs[4] = { 0, 100, 200, 600 };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sections[i]->item.index, i);
        const Float4 at = MovingOutput::pixels(sections[i]->item);
        EXPECT_NEAR(at.x, 960 + xs[i], 1e-2) << i;
        EXPECT_NEAR(at.y, 540 + 50, 1e-2) << i;
    }
    // The frame is restored for the rest of the render.
    EXPECT_EQ(f.context.frame, 45);
    // The section index has to come back together with the frame, or items evaluated later would
    // use frame 45 with another section's points.
    EXPECT_EQ(f.context.position.sectionIndex, 1);
}

TEST(MoveEffectAnchors, PathHasEvenSamplesPlusEveryMiddlePoint)
{
    MovingOutput f;
    f.output->addAnchors(f.context, 200, 100);
    ASSERT_EQ(f.sink.polylines.size(), 1u);
    const auto& path = f.sink.polylines[0];
    // Each of the three sections takes 32 steps, one more sample closes the path, and the two
    // middle points are added: 99 in all.
    ASSERT_EQ(path.size(), 32u * 3 + 1 + 2);
    // Samples land on the linear path; the middle points' own samples are at 100 and 200.
    int middleHits = 0;
    for (const Float4& clip : path) {
        const Float4 p = RecordingAnchorSink::toPixels(clip, 1920, 1080);
        EXPECT_NEAR(p.y, 540 + 50, 1e-2);
        if (std::fabs(p.x - (960 + 100)) < 1e-2 || std::fabs(p.x - (960 + 200)) < 1e-2)
            ++middleHits;
    }
    // At least two, not exactly two, because an even sample can fall on a middle point as well: 32
    // of the 96 steps is a third of the way, which is frame 30.
    EXPECT_GE(middleHits, 2);
    EXPECT_NEAR(RecordingAnchorSink::toPixels(path.front(), 1920, 1080).x, 960, 1e-2);
    EXPECT_NEAR(RecordingAnchorSink::toPixels(path.back(), 1920, 1080).x, 960 + 600, 1e-2);
}

TEST(MoveEffectAnchors, NoAnchorsWhenLockedOrNotOnTheObjectAndNoPathForRandomMovement)
{
    {
        MovingOutput f;
        f.output->displayLock = 1;
        f.output->addAnchors(f.context, 200, 100);
        EXPECT_TRUE(f.sink.anchors.empty());
    }
    {
        MovingOutput f;
        // Empties the list that the context points at. The fixture's own shared pointer keeps the
        // output alive, so it can still be called.
        f.effects.clear();
        f.output->addAnchors(f.context, 200, 100);
        EXPECT_TRUE(f.sink.anchors.empty());
    }
    {
        MovingOutput f;
        // A random movement has no fixed path to draw, but the anchors themselves must still
        // appear.
        f.output->x.movement = Effect::MovementList::find(L"ランダム移動");
        f.output->addAnchors(f.context, 200, 100);
        EXPECT_FALSE(f.sink.anchors.empty());
        EXPECT_TRUE(f.sink.polylines.empty());
    }
}

TEST(MoveEffectAnchors, DragOfCurrentAnchorShiftsEveryPointAndOfSectionAnchorOnlyItsOwn)
{
    struct Case {
        int index;
        std::vector<double> expectedX;
    };
    // The drag goes from (150, 50) to (160, 45), a shift of 10 in x. The current-frame anchor adds
    // it to all four points, while section anchor 2 changes only its own, 200 to 210.
    const Case cases[] = {
        { AnchorItem::currentFrameIndex, { 10, 110, 210, 610 } },
        { 2, { 0, 100, 210, 600 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        MovingOutput f;
        AnchorItem held;
        held.index = c.index;
        // The drag is measured from here, so both points start at the object's place at frame 45.
        held.point = held.current = { 150, 50, 0, 1 };
        f.sink.nextLocal = { 160, 45, 0, 1 };
        Anchor::AnchorEvent event = f.sink.dragOf(f.frames, held);
        EXPECT_TRUE(f.output->anchorEvent(event));
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(f.output->x.valueAt(i), c.expectedX[static_cast<size_t>(i)], 1e-9) << i;
        // y has a single value, so it takes the shift of -5 whichever anchor is dragged.
        EXPECT_NEAR(f.output->y.valueAt(0), 45, 1e-9);
        // The held anchor follows the drag and now stands at the place the sink reported.
        EXPECT_FLOAT_EQ(held.current.x, 160);
    }
}

TEST(MoveEffectAnchors, KeypadCommandsNudgePositionZoomAndRotation)
{
    struct Case {
        int command;
        const char* item;
        double expected;
    };
    // Each step is 1, counted from a zoom of 100, a rotation of 0 and a y of 50. Command 102
    // leaves y alone but still counts as handled.
    const Case cases[] = {
        { 107, "zoom", 101 },
        { 109, "zoom", 99 },
        { 106, "rotation", 1 },
        { 111, "rotation", -1 },
        { 102, "y", 50 },
        { 98, "y", 51 },
        { 104, "y", 49 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        MovingOutput f;
        AnchorItem held;
        held.index = AnchorItem::currentFrameIndex;
        Anchor::AnchorEvent event;
        event.kind = Anchor::AnchorEvent::kindCommand;
        event.command = c.command;
        event.object = &f.frames;
        event.anchor = &held;
        EXPECT_TRUE(f.output->anchorEvent(event));
        const std::string item = c.item;
        const Effect::EffectItemNumber& changed
            = item == "zoom" ? f.output->zoom : (item == "rotation" ? f.output->rotationZ : f.output->y);
        EXPECT_NEAR(changed.valueAt(0), c.expected, 1e-9);
    }
    MovingOutput f;
    Anchor::AnchorEvent other;
    // An event of a kind the output does not handle must return false, so the caller can tell it
    // was not used.
    other.kind = 4;
    EXPECT_FALSE(f.output->anchorEvent(other));
}

TEST(MoveEffectAnchors, SelectingASectionAnchorShowsItsFrameAndTheBaseBuildersAreNotImplemented)
{
    MovingOutput f;
    AnchorItem held;
    held.index = 2;
    held.flags = AnchorItem::flagSection;
    // -1 is not a frame of the object, so a callback that is never called makes the checks below
    // fail.
    int shown = -1, cursor = -1;
    Anchor::AnchorEvent event;
    event.object = &f.frames;
    event.anchor = &held;
    event.showSectionAt = [&](int frame) { shown = frame; };
    event.moveCursorTo = [&](int frame) { cursor = frame; };
    event.kind = Anchor::AnchorEvent::kindSelect;
    EXPECT_TRUE(f.output->anchorEvent(event));
    event.kind = Anchor::AnchorEvent::kindSectionClick;
    EXPECT_TRUE(f.output->anchorEvent(event));
    // Section anchor 2 stands for the second middle point, so both callbacks receive the frame
    // where it lies, 60.
    EXPECT_EQ(shown, 60);
    EXPECT_EQ(cursor, 60);
    // The call must throw. FAIL is reached only if it returns normally, and the search accepts a
    // message with more text around the expected words.
    try {
        f.output->setCurrentAnchor(f.context, *f.output, 0, 0);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("not implement."), std::string::npos);
    }
}

TEST(MoveEffectAnchors, SectionAnchorsOnlyWhereAMovingItemHasAndShowsAValue)
{
    struct Case {
        const char* name;
        std::function<void(Effect::EffectItemNumber&)> setUp;
        std::vector<int> indices;
        size_t pathSize;
    };
    // Indices name the object's points, not the item's values: with middle points ignored, the end
    // is still 3 although it is the item's value 1. That path has 67 samples against 99 for the
    // other, and both still add the two middle points. A teleport stays on a value until the next
    // point, so the last value is never shown and gets no anchor.
    const Case cases[] = {
        { "ignoring middle points: start and end only",
            [](Effect::EffectItemNumber& x) {
                x.resizeValues(2);
                x.setValue(600, 1);
                // Sets only this bit, so the item keeps its other flags.
                x.flags |= Effect::EffectItemNumber::flagIgnoreMiddlePoints;
            },
            { 0, 3 }, 32 * 2 + 1 + 2 },
        { "teleport: no anchor for the last point",
            [](Effect::EffectItemNumber& x) { x.movement = Effect::MovementList::find(L"瞬間移動"); }, { 0, 1, 2 },
            32 * 3 + 1 + 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovingOutput f;
        c.setUp(f.output->x);
        f.output->addAnchors(f.context, 200, 100);
        std::vector<int> indices;
        for (const auto* r : f.sink.find("quad", static_cast<int>(AnchorItem::flagSection)))
            indices.push_back(r->item.index);
        // Compares the order as well as the contents, so the anchors have to be added from the
        // first point to the last.
        EXPECT_EQ(indices, c.indices);
        ASSERT_EQ(f.sink.polylines.size(), 1u);
        EXPECT_EQ(f.sink.polylines[0].size(), c.pathSize);
    }
}

TEST(MoveEffectAnchors, CentreAnchorSettingHidesTheSizeFrameAndIgnoresTheCentreOffset)
{
    // The settings source is static and shared by all effects in the process, not tied to this
    // fixture.
    Effect::AnchorEffectBase::setEditSettingsSource([] {
        Effect::AnchorEffectBase::EditSettings settings;
        settings.displayObjectCenterAnchor = true;
        return settings;
    });
    MovingOutput f;
    f.output->centerX.setValue(50, 0);
    f.output->addAnchors(f.context, 200, 100);
    // Reset straight after the call and before the assertions, because a failed ASSERT leaves the
    // test at once and would let the setting leak into later tests.
    Effect::AnchorEffectBase::setEditSettingsSource({});
    // No quad of any kind may remain, which covers both the size frame and the quads of the
    // section anchors.
    EXPECT_TRUE(f.sink.find("quad").empty());
    ASSERT_EQ(f.sink.polylines.size(), 1u);
    // The path follows the position itself, not the image's origin 50 pixels to its left.
    EXPECT_NEAR(RecordingAnchorSink::toPixels(f.sink.polylines[0].front(), 1920, 1080).x, 960, 1e-2);
    const auto* centre = centreAnchor(f.sink);
    ASSERT_NE(centre, nullptr);
    // A centre offset of 50 does not move this anchor: it stays at the position for frame 45, x =
    // 150.
    EXPECT_NEAR(MovingOutput::pixels(centre->item).x, 960 + 150, 1e-2);
}

TEST(MoveEffectAnchors, SizeHandleResizesAboutTheOppositeCorner)
{
    MovingOutput f;
    // Cutting x down to one value makes it static, so the drag below has a single value to change.
    f.output->x.resizeValues(1);
    f.output->x.setValue(0, 0);
    f.output->y.setValue(0, 0);
    f.context.settingSection = 0;
    // The fixture stopped at frame 45, so the time is moved to frame 0 to agree with the section
    // chosen above.
    f.context.updateObjectTime(0);
    f.output->addAnchors(f.context, 200, 100);
    const auto handles = f.sink.find("size", static_cast<int>(AnchorItem::flagSize));
    ASSERT_EQ(handles.size(), 4u);
    // Handle 1 holds the corner (100, -50); its fixed corner is (-100, 50).
    AnchorItem held = handles[1]->item;
    EXPECT_FLOAT_EQ(held.point.x, 100);
    EXPECT_FLOAT_EQ(held.point.y, -50);
    EXPECT_FLOAT_EQ(held.fixedCorner.x, -100);
    EXPECT_FLOAT_EQ(held.fixedCorner.y, 50);
    // The handle names the item it edits, so dragging it writes to the zoom.
    EXPECT_EQ(held.sizeItem, &f.output->zoom);
    // Dragged to (300, -150): the diagonal doubles, so the zoom doubles and the centre
    // moves half the growth away from the fixed corner.
    f.sink.nextLocal = { 300, -150, 0, 1 };
    Anchor::AnchorEvent event = f.sink.dragOf(f.frames, held);
    f.output->anchorEvent(event);
    EXPECT_NEAR(f.output->zoom.valueAt(0), 200, 1e-9);
    // The new centre is midway between the fixed corner (-100, 50) and the dragged one (300,
    // -150), which is (100, -50).
    EXPECT_NEAR(f.output->x.valueAt(0), 100, 1e-2);
    EXPECT_NEAR(f.output->y.valueAt(0), -50, 1e-2);
}

TEST(MoveEffectAnchors, DragSnapsToTheLastSnapPointWithinEightPixels)
{
    MovingOutput f;
    f.output->x.resizeValues(1);
    f.output->x.setValue(0, 0);
    AnchorItem held;
    held.index = AnchorItem::currentFrameIndex;
    held.flags = AnchorItem::flag3D;
    held.point = held.current = { 0, 50, 0, 1 };
    // The anchor's own screen point is the centre; two other objects offer points
    // 5 and 6 pixels right of where the drag lands (10 pixels right): the later one wins.
    f.sink.ownPoints = { { &f.frames, 0, -50.0f / 540 } };
    // Only the addresses matter: they serve as the identities of two other objects, distinct from
    // the dragged one.
    const int other1 = 1, other2 = 2;
    f.sink.snaps = { { &other1, 15.0f / 960, 0 }, { &other2, 16.0f / 960, 0 } };
    f.sink.nextLocal = { 10, 50, 0, 1 };
    Anchor::AnchorEvent event = f.sink.dragOf(f.frames, held);
    // Matches the identity in ownPoints, so the drag can find the anchor's own screen point.
    event.objectId = &f.frames;
    event.sceneWidth = 1920;
    event.sceneHeight = 1080;
    f.output->anchorEvent(event);
    // Both offers are within eight pixels of 10, at 15 and 16, and the later one is taken although
    // the first is nearer.
    EXPECT_NEAR(f.output->x.valueAt(0), 16, 1e-2);
    // The offered points are 50 pixels away in height, too far to snap, so y stays as it was while
    // x snaps.
    EXPECT_NEAR(f.output->y.valueAt(0), 50, 1e-2);
}

namespace {
// A context inside a group control under a camera: the group's origin at (5, 6, 7).
struct GroupCameraContext : Effect::VideoContext {
    bool getGroupOrigin(Float4& origin, Effect::Matrix4& matrix) const override
    {
        origin = { 5, 6, 7, 1 };
        matrix = Effect::Matrix4::identity();
        return true;
    }
    // Stores what the output reports, so the test can read it afterwards.
    void setCameraFocusPosition(const Float4& position) override { focus = position; }
    Float4 focus;
};
} // namespace

TEST(MoveEffectAnchors, FocusObjectInAGroupShowsTheGroupCentreAndTellsTheCameraItsPosition)
{
    MovingOutput f;
    GroupCameraContext context;
    // Assigns only the base part, which copies the fixture's settings and leaves the overrides and
    // the focus field of the derived context alone. The copied pointers still lead into f.
    static_cast<Effect::VideoContext&>(context) = f.context;
    context.insideGroup = 1;
    context.cameraParent = 1;
    // Only the focus flag copied from the fixture is left to make the object show its anchors.
    context.settingObject = 0;
    f.output->addAnchors(context, 200, 100);
    const RecordingAnchorSink::Recorded* groupCentre = nullptr;
    for (const auto& r : f.sink.anchors)
        if (r.style == "CenterGroup")
            groupCentre = &r;
    ASSERT_NE(groupCentre, nullptr);
    // The depth of 7 occurs only in the group's origin, so the anchor was built from
    // getGroupOrigin and not from the object's position.
    EXPECT_FLOAT_EQ(groupCentre->item.point.z, 7);
    // The camera is told the object's own position at frame 45, (150, 50), without the group's
    // origin of (5, 6) added.
    EXPECT_FLOAT_EQ(context.focus.x, 150);
    EXPECT_FLOAT_EQ(context.focus.y, 50);
    // Under a camera the anchors carry no three-dimensional snapping flags.
    const auto* centre = centreAnchor(f.sink);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->item.flags & (AnchorItem::flag3D | AnchorItem::flagSnap), 0u);
}

TEST(MoveEffectAnchors, ClippingMarkerAxisHandlesAndPathPoints)
{
    MovingOutput f;
    f.context.clippingObject = 1;
    f.context.showClippingMarker = 1;
    f.context.clippingView = 1;
    f.context.cameraParent = 1;
    f.context.settingSection = 1;
    f.output->addAnchors(f.context, 200, 100);
    const auto markers = f.sink.find("marker");
    ASSERT_EQ(markers.size(), 1u);
    // The clipping marker has an index of its own, so it is not taken for a section anchor.
    EXPECT_EQ(markers[0]->item.index, AnchorItem::clippingMarkerIndex);
    EXPECT_EQ(markers[0]->marker, 3);
    // Under a camera the selected point gets three axis handles 40 units long, named by
    // the section point the frame starts (frame 30 starts point 1).
    const auto axes = f.sink.find("line", static_cast<int>(AnchorItem::flagAxis));
    ASSERT_EQ(axes.size(), 3u);
    const uint32_t axisFlags[3] = { AnchorItem::flagAxisX, AnchorItem::flagAxisY, AnchorItem::flagAxisZ };
    for (int a = 0; a < 3; ++a) {
        EXPECT_TRUE(axes[a]->item.flags & axisFlags[a]);
        EXPECT_EQ(axes[a]->item.index, 1);
        // The handle starts at point 1's own x of 100, not at the 150 of the rendered frame.
        EXPECT_FLOAT_EQ(axes[a]->corners[0].x, 100);
        // A handle runs along one axis, so two of the three differences are zero and their plain
        // sum is its length.
        const float length = std::fabs(axes[a]->corners[1].x - 100) + std::fabs(axes[a]->corners[1].y - 50)
            + std::fabs(axes[a]->corners[1].z);
        EXPECT_FLOAT_EQ(length, 40);
    }
    // Every fourth of the 97 even samples is marked when the setting asks for it (the default).
    size_t small = 0;
    for (const auto& r : f.sink.anchors)
        small += r.builder == "point" && r.kind == Anchor::AnchorSink::PointKind::small;
    // The marked samples are 0, 4, 8 and so on up to 96: 96 / 4 + 1 = 25.
    EXPECT_EQ(small, 25u);

    // Dragging an axis handle moves along its axis only.
    AnchorItem held = axes[0]->item;
    // The pointer also moves 9 in y, which has to be dropped because this is the x handle. Point 1
    // goes from 100 to 106 and y keeps its 50.
    f.sink.nextLocal = { held.current.x + 6, held.current.y + 9, held.current.z, 1 };
    Anchor::AnchorEvent drag = f.sink.dragOf(f.frames, held);
    f.output->anchorEvent(drag);
    EXPECT_DOUBLE_EQ(f.output->x.valueAt(1), 106);
    EXPECT_DOUBLE_EQ(f.output->y.valueAt(0), 50);
}
