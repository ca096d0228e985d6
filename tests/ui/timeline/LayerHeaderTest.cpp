// The layer header on a real scene: clicks hide and show, Ctrl+click selects a layer's
// objects, a drag moves a layer, the menu inserts, deletes and shows or hides the other
// layers; every change is one undo step.
#include <gtest/gtest.h>

#include "TimelineFixture.h"
#include "ui/timeline/LayerHeader.h"

namespace {

// Plays mouse, key and menu actions on a LayerHeader built over the shared fixture's service and
// view, then judges them by the scene. Rows are addressed through y(layer). A mouse gesture is a
// move, a press, optional drags or a release, and finally captureLost, which has to come last to
// end it. Tests of edits take serialise() before the action and hand both states to
// expectOneUndoStep.
class Header : public TimelineTest::Fixture {
public:
    void SetUp() override
    {
        Fixture::SetUp();
        header = std::make_unique<Component::LayerHeader>(*service, *view);
    }
    void TearDown() override
    {
        // The header was built on the fixture's service and view, so it goes before the fixture
        // takes those down.
        header.reset();
        Fixture::TearDown();
    }
    void click(int layer, bool ctrl)
    {
        header->mouseMove(y(layer));
        header->leftPress(y(layer));
        // Ctrl counts at the release, not at the press, so this is where hiding and selecting part
        // ways.
        header->leftRelease(ctrl);
        header->captureLost();
    }
    std::unique_ptr<Component::LayerHeader> header;
};

TEST_F(Header, ClickHidesAndShowsCtrlNever)
{
    add(2, 0, 99);
    click(2, false);
    EXPECT_EQ(scene().getLayerSlot(2).layer->hide, 1);
    // The click also makes the layer the cursor layer.
    EXPECT_EQ(scene().cursorLayer, 2);
    click(2, false);
    EXPECT_EQ(scene().getLayerSlot(2).layer->hide, 0);
    click(2, true);
    EXPECT_EQ(scene().getLayerSlot(2).layer->hide, 0);
    EXPECT_EQ(scene().selection.objects.size(), 1u) << "Ctrl+click selects the layer's objects";
}

TEST_F(Header, CtrlClickOnAnEmptyLayerSelectsNothingAndTellsNobody)
{
    add(0, 0, 99);
    int notified = 0;
    events.selectionChanged.add(this, [&] { ++notified; });
    click(4, true);
    EXPECT_TRUE(scene().selection.objects.empty());
    EXPECT_EQ(notified, 0);
    // The listener refers to the local counter, so it must be gone before the test returns.
    events.selectionChanged.remove(this);
}

TEST_F(Header, DraggingALayerIsOneUndoStep)
{
    // Each layer gets its own frames, 20 to 29 on layer 2 for example, so the layout string shows
    // which layer went where.
    for (int layer = 0; layer < 6; ++layer)
        add(layer, layer * 10, layer * 10 + 9);
    const std::string before = serialise();
    header->mouseMove(y(2));
    header->leftPress(y(2));
    // Three separate drag calls carry layer 2 to row 5 while layers 3 to 5 each move up one.
    // Together they must still count as one undo step.
    for (int row = 3; row <= 5; ++row)
        header->drag(y(row));
    header->captureLost();
    EXPECT_EQ(layout(), "0:0-9 1:10-19 2:30-39 3:40-49 4:50-59 5:20-29");
    expectOneUndoStep(before, serialise());
}

TEST_F(Header, InsertAndDeleteAreOneStepEach)
{
    add(0, 0, 9);
    add(1, 10, 19);
    scene().getLayerSlot(1).layer->name = L"second";
    std::string before = serialise();
    header->insertLayer(0);
    EXPECT_EQ(layout(), "1:0-9 2:10-19");
    EXPECT_EQ(service->getLayerName(2), L"second") << "the name moved with its layer";
    EXPECT_EQ(service->getLayerName(0), L"Layer1");
    expectOneUndoStep(before, serialise());
    // Takes the insertion back, so that the deletion starts from objects on layers 0 and 1.
    // Deleting layer 0 then removes an object and moves the other up.
    undo->undo(*service);
    before = serialise();
    header->deleteLayer(0);
    EXPECT_EQ(layout(), "0:10-19");
    expectOneUndoStep(before, serialise());
}

TEST_F(Header, ShowOrHideTheOthers)
{
    add(0, 0, 9);
    add(3, 0, 9);
    const std::string before = serialise();
    header->showHideOthers(2);
    // Empty layers are hidden too, not just the one holding the other object.
    for (int layer = 0; layer < scene().layerCount(); ++layer)
        EXPECT_EQ(scene().getLayerSlot(layer).layer->hide, layer == 2 ? 0 : 1) << layer;
    expectOneUndoStep(before, serialise());
    // With the others already hidden, the same call shows every layer again.
    header->showHideOthers(2);
    for (int layer = 0; layer < scene().layerCount(); ++layer)
        EXPECT_EQ(scene().getLayerSlot(layer).layer->hide, 0) << layer;
}

TEST_F(Header, DeleteKeyDuringAPressDeletesTheLayerButNotDuringAMove)
{
    add(0, 0, 9);
    add(1, 10, 19);
    header->mouseMove(y(0));
    header->leftPress(y(0));
    // 0x2E is the Delete key. Layer 1 moves up into the freed place, so its object is then on
    // layer 0.
    EXPECT_TRUE(header->dragKey(0x2E));
    header->captureLost();
    EXPECT_EQ(layout(), "0:10-19");
    header->mouseMove(y(0));
    header->leftPress(y(0));
    // Reaching another row turns the press into a move, and from then on the key is refused.
    header->drag(y(1));
    EXPECT_FALSE(header->dragKey(0x2E));
    header->captureLost();
}

TEST_F(Header, TooltipShowsTheLayersSettings)
{
    auto layer = scene().getLayerSlot(0).layer;
    layer->x = 12;
    layer->y = -3;
    // 80.25 is exact in binary, so one decimal is a tie, and the expected text has it rounded to
    // the even digit, 80.2.
    layer->volume = 80.25f;
    layer->balance = -5.0f;
    EXPECT_EQ(header->tooltipText(0), L"Layer1\nX: 12  Y: -3\n音量: 80.2  左右: -5.0");
}

TEST_F(Header, WheelScrollsOneRowPerMessage)
{
    add(40, 0, 9);
    // -360 is three wheel notches of 120 in one message, yet the view moves by a single row.
    header->wheel(-360);
    EXPECT_EQ(view->firstLayer(), 1);
    header->wheel(120);
    // The view is already back at row 0, so this second message has to leave it there.
    header->wheel(120);
    EXPECT_EQ(view->firstLayer(), 0);
}

} // namespace
