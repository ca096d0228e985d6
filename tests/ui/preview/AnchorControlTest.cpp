// Anchor layout, hit order, drawing order and drags on effects that record the events
// they get, with the real edit service and undo history: one undo step per drag.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RootScene.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemNumber.h"
#include "ui/preview/AnchorControl.h"
#include "ui/preview/AnchorControlProbe.h"

namespace {

using Preview::AnchorControl;
using Preview::AnchorItem;
using Preview::Point2;

// An effect whose anchor drags move its X value by the pointer's x offset and record what
// they were sent.
class DraggedEffect : public Effect::EffectBase {
public:
    DraggedEffect()
        : Effect::EffectBase(L"dragged", typeFilter, mediaVideo)
    {
    }
    std::shared_ptr<Effect::EffectBase> createInstance() override { return std::make_shared<DraggedEffect>(); }
    // The name shown for the effect (a translated name, a file's name, a figure's label).
    const wchar_t* getDisplayName() const override { return displayName.c_str(); }
    // Kept apart from the registered name given to the constructor, so that a test can change one
    // and see which of the two is shown.
    std::wstring displayName = L"dragged";
    // Records each event before acting on it, with the pointer measured from base. A drag event
    // also writes the x offset to X: with base at 200, a pointer at 230 stores 30. The offset
    // replaces the earlier value rather than adding to it. The result is true only for a double
    // click, and only when takesDoubleClick is set.
    bool anchorEvent(Anchor::AnchorEvent& event) override
    {
        events.push_back({ event.kind, event.cursorX - base.x, event.cursorY - base.y, event.command });
        if (event.kind == AnchorControl::modeDrag)
            x.setValue(event.cursorX - base.x, 0);
        return takesDoubleClick && event.kind == AnchorControl::modeDoubleClick;
    }
    // x and y are offsets from the anchor's base in pixels, not screen positions, so a test can
    // compare them directly with what it passed to procDrag.
    struct Seen {
        int kind;
        float x;
        float y;
        int command;
    };
    // Starts at 0, which is the value the undo tests expect to get back.
    Effect::EffectItemNumber x { items, L"X", 0, -10000, 10000, 1 };
    std::vector<Seen> events;
    Point2 base; // where the anchor's point lies on screen
    bool takesDoubleClick = false;
};

// Gives each test its own edit service, undo history and 400 × 400 scene. A test adds objects,
// puts anchors on them with addPoint, calls setFrameRect to place them on screen, and then plays
// pointer moves, a press, drag steps and the loss of capture.
class AnchorControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit = std::make_unique<Edit::EditService>(nullptr, &undo, nullptr);
        // Stays open until SetUp returns, so the scene is set up inside one update section.
        Edit::UpdateSection section(*edit);
        PreviewTest::currentRootScene(*edit, 400, 400);
    }

    // Keeps the effect with its object, so that a test can read the events and the X value after a
    // drag.
    struct Made {
        std::shared_ptr<Edit::Object> object;
        std::shared_ptr<DraggedEffect> effect;
    };
    // Opens an update section of its own that ends on return, so no section is left open when a
    // drag starts. The undo tests also rely on this leaving no undo step behind.
    Made addObject(int layer)
    {
        Made made;
        Edit::UpdateSection section(*edit);
        section.updateLayer = true;
        made.object = edit->currentScene()->addObject(layer, 0, 10);
        made.effect = std::make_shared<DraggedEffect>();
        // The effect is built by hand here, so its item values have to be matched to the object's
        // sections before it is attached.
        Edit::EffectManager::resizeItemValues(*made.effect, made.object->sectionCount());
        made.object->effects.push_back(made.effect);
        return made;
    }

    // A circle anchor of the object at normalised (x, y) in a 400 × 400 frame at the origin.
    AnchorItem& addPoint(AnchorControl& control, const Made& made, int kind, int index, uint32_t flags, Point2 at)
    {
        AnchorItem& item = control.anchorList().items().emplace_back(kind, made.object, made.effect, index, flags);
        item.points = { at };
        // With the identity matrix the anchor's points are taken as normalised frame positions
        // without any further transform.
        item.context.matrix = Effect::Matrix4::identity();
        item.context.point = { at.x, at.y, 0, 1 };
        // One normalised unit is 200 pixels and y points up, so (0.5, 0.5) lies at (300, 100).
        // This holds only for a frame rectangle of 0 to 400. The base belongs to the effect, so a
        // second anchor on the same effect replaces it.
        made.effect->base = { 200 + at.x * 200, 200 - at.y * 200 };
        return item;
    }

    Undo::UndoService undo { nullptr };
    std::unique_ptr<Edit::EditService> edit;
};

TEST_F(AnchorControlTest, OverlappingAnchorsAreHitBySmallerKindThenNearerCentreThenFocusThenIndex)
{
    const Made a = addObject(0), b = addObject(1);
    AnchorControl control(*edit);
    addPoint(control, a, AnchorItem::kindPolygon, 1, 0, {});
    // Replaces the single point from addPoint with a square that covers 100 to 300 pixels both
    // ways, so it lies under both circles.
    control.anchorList().items().back().points = { { -0.5f, 0.5f }, { 0.5f, 0.5f }, { 0.5f, -0.5f }, { -0.5f, -0.5f } };
    addPoint(control, a, AnchorItem::kindPoint, 2, 0, { 0, 0 });
    addPoint(control, b, AnchorItem::kindPoint, 3, 0, { 0.05f, 0 });
    // Placed on the same centre as the first circle, so it would compete there if the flag were
    // ignored.
    addPoint(control, b, AnchorItem::kindCorner, 4, AnchorItem::flagNoHit, { 0, 0 });
    control.anchorList().items().back().points = { { 0, 0 }, { 1, 0 }, { 0, 1 } };
    // Comes after the anchors are added, because it works out their screen positions from the
    // points they have at that moment.
    control.setFrameRect({ 0, 0, 400, 400 });

    struct Row {
        Point2 at;
        int index;
    };
    // The corner handle (kind 5) is never hit; the circle nearer the pointer wins over
    // the outline (kind 9); outside the circles only the outline is left.
    for (const Row row : { Row { { 199, 200 }, 2 }, Row { { 212, 200 }, 3 }, Row { { 270, 140 }, 1 } }) {
        AnchorItem* hit = control.hitTestAnchor(row.at.x, row.at.y);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->index, row.index) << row.at.x << "," << row.at.y;
    }
    // Equal distance: the focus object's anchor, then the smaller index.
    edit->currentScene()->focusObject = b.object;
    // Item 2 is b's circle, with index 3; it moves onto a's circle so that distance no longer
    // decides.
    control.anchorList().items()[2].points = { { 0, 0 } };
    // Changing points does not move an anchor on screen by itself, so the layout has to be redone
    // before the next hit test.
    control.layoutAnchors();
    EXPECT_EQ(control.hitTestAnchor(200, 200)->index, 3);
    // Without a focus object the smaller index wins. The focus is looked up at the time of the hit
    // test, so no new layout is needed.
    edit->currentScene()->focusObject = nullptr;
    EXPECT_EQ(control.hitTestAnchor(200, 200)->index, 2);
}

TEST_F(AnchorControlTest, MarkersStackInTheIconColumnAndSnapPointsEndWithTheFrameCorners)
{
    const Made a = addObject(0), b = addObject(1);
    AnchorControl control(*edit);
    control.anchorList().addMarkerItem(a.object, a.effect, AnchorItem::clippingMarkerIndex, 3);
    control.anchorList().addMarkerItem(b.object, b.effect, AnchorItem::cameraMarkerIndex, 1);
    AnchorItem& snapping = addPoint(control, a, AnchorItem::kindPoint, 0, AnchorItem::flagSnapCollect, { 0, 0 });
    // Filled in before setFrameRect, so the point is there when the snap list is gathered.
    snapping.snapPoints = { { 0.25f, 0.5f } };
    // The view is narrower than the frame's right edge at 410, and the icon column follows the
    // view: 380 - 32 = 348. Its first icon starts at the frame's top, 20, and the next is 32
    // lower, at 52.
    control.setViewWidth(380);
    control.setFrameRect({ -10, 20, 410, 380 });
    const auto& items = control.anchorList().items();
    EXPECT_FLOAT_EQ(items[0].screenPoints[0].x, 348);
    EXPECT_FLOAT_EQ(items[0].screenPoints[0].y, 20);
    EXPECT_FLOAT_EQ(items[1].screenPoints[0].y, 52);
    const auto& snaps = control.anchorList().snapPoints();
    // The one collected point comes first, followed by two for the corners of the frame. The size
    // is asserted because the lines below index the list.
    ASSERT_EQ(snaps.size(), 3u);
    EXPECT_EQ(snaps[0].object, a.object.get());
    EXPECT_FLOAT_EQ(snaps[1].x, 1);
    EXPECT_FLOAT_EQ(snaps[2].y, -1);
}

TEST_F(AnchorControlTest, ADragIsOneUndoStepThatRestoresEveryDraggedObject)
{
    const Made made[3] = { addObject(0), addObject(1), addObject(2) };
    AnchorControl control(*edit);
    // The circles lie at x 200, 220 and 240. All three objects are selected, so a press on the
    // middle one has to take the other two along.
    for (int i = 0; i < 3; ++i) {
        addPoint(control, made[i], AnchorItem::kindPoint, AnchorItem::objectIndex, AnchorItem::flagObject,
            { 0.1f * static_cast<float>(i), 0 });
        edit->currentScene()->selection.objects.push_back(made[i].object);
    }
    control.setFrameRect({ 0, 0, 400, 400 });
    ASSERT_TRUE(control.procMouseMove(220, 200));
    control.procLButtonDown(220, 200, false, false);
    EXPECT_EQ(Preview::AnchorControlProbe::dragMode(control), 1);
    EXPECT_EQ(Preview::AnchorControlProbe::dragEventCount(control), 3u);
    // The arguments are the whole offset since the press, not a step: 5 and then 30 leaves X at
    // 30, not 35.
    control.procDrag(5, -12, false);
    control.procDrag(30, -12, false);
    // Losing the capture ends the drag, which sets the mode back to 0.
    control.procCaptureLost();
    EXPECT_EQ(Preview::AnchorControlProbe::dragMode(control), 0);
    // Each effect subtracts its own base, so getting 30 from all of them shows that each was sent
    // a pointer position relative to its own anchor.
    for (const Made& m : made)
        EXPECT_DOUBLE_EQ(m.effect->x.valueAt(0), 30);

    ASSERT_TRUE(undo.canUndo());
    undo.undo(*edit);
    for (const Made& m : made)
        EXPECT_DOUBLE_EQ(m.effect->x.valueAt(0), 0);
    // Also shows that adding the objects and changing the selection made no undo steps.
    EXPECT_FALSE(undo.canUndo()) << "the whole drag was one step";
}

TEST_F(AnchorControlTest, ADragThatChangesNothingLeavesNoUndoStep)
{
    const Made a = addObject(0);
    AnchorControl control(*edit);
    addPoint(control, a, AnchorItem::kindPoint, 0, 0, { 0, 0 });
    control.setFrameRect({ 0, 0, 400, 400 });
    control.procMouseMove(200, 200);
    control.procLButtonDown(200, 200, false, false);
    // X is 0 at the start, so an offset of 0 can only write the value that is already there.
    control.procDrag(0, 0, false);
    control.procCaptureLost();
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(AnchorControlTest, ShiftLocksTheSmallerOffsetExceptForRawItemsAndArrowsNudgeFromThere)
{
    struct Row {
        uint32_t flags;
        float x;
        float y;
    };
    // The offset is (5, -12). Shift clears the part with the smaller size, here the 5, and leaves
    // (0, -12); an anchor with flagRawOffset gets both parts unchanged.
    for (const Row row : { Row { 0, 0, -12 }, Row { AnchorItem::flagRawOffset, 5, -12 } }) {
        const Made a = addObject(0);
        AnchorControl control(*edit);
        addPoint(control, a, AnchorItem::kindPoint, 0, row.flags, { 0, 0 });
        control.setFrameRect({ 0, 0, 400, 400 });
        control.procMouseMove(200, 200);
        control.procLButtonDown(200, 200, false, false);
        control.procDrag(5, -12, true);
        // The lines below read the last event, so the list must not be empty.
        ASSERT_FALSE(a.effect->events.empty());
        EXPECT_EQ(a.effect->events.back().kind, AnchorControl::modeDrag);
        EXPECT_FLOAT_EQ(a.effect->events.back().x, row.x);
        EXPECT_FLOAT_EQ(a.effect->events.back().y, row.y);
        control.procCaptureLost();
    }

    const Made a = addObject(0);
    AnchorControl control(*edit);
    addPoint(control, a, AnchorItem::kindPoint, 0, 0, { 0, 0 });
    control.setFrameRect({ 0, 0, 400, 400 });
    // Stands in for the shortcut lookup: it turns a key into a command number, with 0 for a key
    // that has no command.
    control.keyCommand = [](int key) { return key == 'N' ? 98 : 0; };
    control.procMouseMove(200, 200);
    control.procLButtonDown(200, 200, false, false);
    control.procDrag(3, 4, false);
    // 0x27 is the right arrow key. Each press moves the pointer offset by one pixel from where the
    // drag stands, so (3, 4) becomes (5, 4) after two.
    EXPECT_TRUE(control.procDragKey(0x27));
    EXPECT_TRUE(control.procDragKey(0x27));
    EXPECT_FLOAT_EQ(a.effect->events.back().x, 5);
    EXPECT_FLOAT_EQ(a.effect->events.back().y, 4);
    // A key with a command reaches the effect as a modeKey event carrying the number, 98. Q maps
    // to 0, so it is not taken and the result is false.
    EXPECT_TRUE(control.procDragKey('N'));
    EXPECT_EQ(a.effect->events.back().kind, AnchorControl::modeKey);
    EXPECT_EQ(a.effect->events.back().command, 98);
    EXPECT_FALSE(control.procDragKey('Q'));
    control.procCaptureLost();
    EXPECT_FALSE(control.procDragKey(0x27)) << "no drag runs";
}

TEST_F(AnchorControlTest, AClickActionSendsOnePressAndNoDragSteps)
{
    const Made a = addObject(0);
    AnchorControl control(*edit);
    addPoint(control, a, AnchorItem::kindPoint, 0, AnchorItem::flagClick, { 0, 0 });
    control.setFrameRect({ 0, 0, 400, 400 });
    control.procMouseMove(200, 200);
    control.procLButtonDown(200, 200, false, false);
    // For an ordinary anchor this would send a drag event and change X. With flagClick nothing
    // follows the press, which is why one event and no undo step are expected.
    control.procDrag(10, 10, false);
    control.procCaptureLost();
    ASSERT_EQ(a.effect->events.size(), 1u);
    EXPECT_EQ(a.effect->events[0].kind, AnchorControl::modePress);
    EXPECT_FALSE(undo.canUndo());
}

// Records what the overlay draws, in order.
class RecordingCanvas : public Preview::AnchorCanvas {
public:
    // The drawing calls log only the brush name and drop positions and sizes, so the test compares
    // order and style, not geometry.
    void line(Point2, Point2, const Preview::Brush& b, float, bool) override { brushes.push_back(b.name); }
    void circle(Point2, float, const Preview::Brush& b, float, bool dashed) override
    {
        // The circle is the one shape whose dashes are logged; for lines and polygons that
        // argument is ignored.
        brushes.push_back(b.name + (dashed ? " dashed" : ""));
    }
    void disc(Point2, float, const Preview::Brush& b) override { brushes.push_back(b.name); }
    void polygon(const std::vector<Point2>&, const Preview::Brush& b, float, bool) override
    {
        brushes.push_back(b.name);
    }
    void rectangle(Point2, Point2, const Preview::Brush& b, float) override { brushes.push_back(b.name); }
    void fillRectangle(Point2, Point2, const Preview::Brush& b) override { brushes.push_back(b.name); }
    // An icon has no brush, so its image number is logged instead.
    void icon(int image, Point2, Point2) override { brushes.push_back("icon " + std::to_string(image)); }
    std::vector<std::string> brushes;
};

TEST_F(AnchorControlTest, DrawingPutsGridsBelowMarkersAboveAndHonoursTheHoverRule)
{
    const Made a = addObject(0), b = addObject(1);
    AnchorControl control(*edit);
    control.anchorList().addGridLine({ -1, 0 }, { 1, 0 });
    addPoint(control, a, AnchorItem::kindPoint, 0, 0, { 0, 0 });
    addPoint(control, b, AnchorItem::kindPoint, AnchorItem::objectIndex, AnchorItem::flagObject, { 0.8f, 0.8f });
    control.anchorList().addMarkerItem(b.object, b.effect, AnchorItem::clippingMarkerIndex, 4);
    addPoint(control, b, AnchorItem::kindPoint, 1, AnchorItem::flagNoDraw, { 0, 0 });
    control.setFrameRect({ 0, 0, 400, 400 });
    RecordingCanvas canvas;
    control.drawAnchorList(canvas);
    // A circle is drawn as an AnchorEdge stroke followed by a coloured one. Two such pairs appear
    // for three circles, because the one with flagNoDraw adds nothing.
    EXPECT_EQ(canvas.brushes,
        (std::vector<std::string> { "GridLine", "AnchorEdge", "Anchor dashed", "AnchorEdge", "Anchor", "icon 4" }));

    // Hovering a's anchor with the hide rule on hides b's anchors but not its marker.
    edit->currentScene()->selection.objects.push_back(b.object);
    control.hideOtherAnchorsOnHover = [] { return true; };
    ASSERT_TRUE(control.procMouseMove(200, 200));
    RecordingCanvas hovered;
    control.drawAnchorList(hovered);
    EXPECT_EQ(hovered.brushes,
        (std::vector<std::string> {
            "AnchorEdge", "Anchor dashed", "AnchorEdge", "AnchorSelect", "icon 4", "AnchorEdge", "AnchorHover" }));

    // An image number of 5 makes the drawing throw, whereas the 4 used above is drawn.
    control.anchorList().items()[3].image = 5;
    RecordingCanvas broken;
    EXPECT_THROW(control.drawAnchorList(broken), std::exception);
}

// Layers count from 0 in the scene but from 1 in the text, so the object on layer 0 reads Layer1.
// A corner handle shows a fixed text for its action instead of a name, and the text is empty once
// the pointer has left.
TEST_F(AnchorControlTest, HoverTextsNameTheLayerFromOne)
{
    const Made a = addObject(0);
    AnchorControl control(*edit);
    addPoint(control, a, AnchorItem::kindPoint, 0, AnchorItem::flagTooltip, { 0, 0 });
    addPoint(control, a, AnchorItem::kindCorner, 1, AnchorItem::flagTooltip | AnchorItem::flagCorner, { 0.5f, 0.5f });
    // A corner handle needs three points; the first, at (300, 100) on screen, is where the pointer
    // goes below.
    control.anchorList().items().back().points = { { 0.5f, 0.5f }, { 0, 0.5f }, { 0.5f, 0 } };
    control.setFrameRect({ 0, 0, 400, 400 });
    control.procMouseMove(200, 200);
    EXPECT_EQ(control.hoverText(), L"Layer1 : dragged");
    control.procMouseMove(300, 100);
    EXPECT_EQ(control.hoverText(), L"拡大率の変更");
    control.procMouseLeave();
    EXPECT_EQ(control.hoverText(), L"");
}

// The anchor's label is the shown name of its effect, or of the object's first effect,
// not the registered one; an object's own name comes before its first effect's.
TEST_F(AnchorControlTest, HoverTextsShowTheEffectsShownNames)
{
    const Made made = addObject(1);
    made.effect->displayName = L"円";
    auto second = std::make_shared<DraggedEffect>();
    second->displayName = L"Blur";
    // This effect does not come from addObject, so its item values are sized here in the same way
    // before it is attached.
    Edit::EffectManager::resizeItemValues(*second, made.object->sectionCount());
    made.object->effects.push_back(second);
    AnchorControl control(*edit);
    addPoint(control, made, AnchorItem::kindPoint, 0, AnchorItem::flagTooltip, { -0.5f, 0.5f });
    // Pairs the same object with its second effect, so that addPoint ties the anchor to that
    // effect.
    Made ofSecond { made.object, second };
    addPoint(control, ofSecond, AnchorItem::kindPoint, 0, AnchorItem::flagTooltip, { 0.5f, -0.5f });
    control.setFrameRect({ 0, 0, 400, 400 });
    struct Case {
        const char* what;
        float x, y;
        std::wstring objectName;
        std::wstring expected;
    };
    // The anchors lie at (100, 100) and (300, 300), on the first and second effect. The object's
    // own name replaces only the first effect's name; the other anchor keeps showing Blur.
    const Case cases[] = {
        { "the first effect's anchor", 100, 100, L"", L"Layer2 : 円" },
        { "another effect's anchor", 300, 300, L"", L"Layer2 : Blur" },
        { "a named object's first anchor", 100, 100, L"Title", L"Layer2 : Title" },
        { "a named object's other anchor", 300, 300, L"Title", L"Layer2 : Blur" },
    };
    for (const Case& c : cases) {
        made.object->name = c.objectName;
        // Leaving empties the text, so the next move has to build it again with the name just set.
        control.procMouseLeave();
        control.procMouseMove(c.x, c.y);
        EXPECT_EQ(control.hoverText(), c.expected) << c.what;
    }
}

} // namespace
