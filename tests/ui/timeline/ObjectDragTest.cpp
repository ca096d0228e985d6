// Drags in the object area on a real scene: moving objects with collision, layer limits
// and the Shift axis lock, trimming edges with their neighbours, moving section points;
// every gesture leaves one undo step that brings the project back exactly.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TimelineFixture.h"
#include "edit/SectionFile.h"
#include "ui/timeline/ObjectAreaProbe.h"

namespace {

using TimelineTest::Fixture;

// One row of the drag tables: a scene to build, where to press, the points to drag through and the
// layout expected afterwards. Drags::run plays the rows one after another, each on a fresh
// fixture, and checks layout, undo step and idle state.
struct Gesture {
    const char* name;
    std::function<void(Fixture&)> setup;
    // Press point (frame, layer) and the points dragged through.
    int frame;
    int layer;
    std::vector<std::pair<int, int>> through; // (frame, layer), or a pixel y for layers < -100
    // Set after the press and cleared after the gesture, so these keys affect the drag and not the
    // press.
    int modifiers;
    // In layout() form, "layer:start-end[points]" with the points counted from the object's start:
    // a point of 1 in an object starting at 149 is at frame 150.
    const char* expected;
};

class Drags : public Fixture {
public:
    // Values below -100 carry a raw pixel row: -1050 becomes y = -50, above the first row, where
    // no layer number could point.
    int py(int layer) const { return layer < -100 ? layer + 1000 : y(layer); }

    void run(const std::vector<Gesture>& gestures)
    {
        for (const auto& g : gestures) {
            SCOPED_TRACE(g.name);
            // The rows share one test body, so the fixture is rebuilt by hand. Tearing down first
            // matches the SetUp already done, and the last SetUp is left for GoogleTest's own
            // TearDown.
            TearDown();
            SetUp();
            g.setup(*this);
            // Taken after the row's setup, so that neither the objects it adds nor any steps it
            // left are counted as the gesture's work.
            const std::string before = serialise();
            const size_t steps = undoSteps();
            // Turned into pixels before the press, so that a view moving during the drag could not
            // shift the later points.
            std::vector<std::pair<int, int>> points;
            for (const auto& [f, l] : g.through)
                points.push_back({ x(f), py(l) });
            area->mouseMove(x(g.frame), y(g.layer));
            area->leftPress(x(g.frame), y(g.layer));
            modifiers = g.modifiers;
            for (const auto& [px, pyy] : points)
                area->drag(px, pyy);
            area->captureLost();
            modifiers = 0;
            EXPECT_EQ(layout(), g.expected);
            EXPECT_EQ(Component::ObjectAreaProbe::mode(*area), Component::ObjectArea::idle);
            // A failure here leaves run, so the remaining rows are not played.
            ASSERT_EQ(undoSteps(), steps + 1) << "one undo step per gesture";
            expectOneUndoStep(before, serialise());
        }
    }
};

constexpr int shift = Component::TimelineView::shiftKey;

TEST_F(Drags, MovingObjects)
{
    // Offsets count from the press point: pressing at 100 and dragging to -200 asks for 300 frames
    // left, but an object starting at 50 stops at 0 with its length kept. Under Shift the two
    // distances are compared and the smaller is dropped: 10 frames lose to three rows, one row
    // loses to 100 frames.
    run({
        { "across frames and layers", [](Fixture& f) { f.add(0, 100, 199); }, 150, 0, { { 200, 1 }, { 250, 2 } }, 0,
            "2:200-299" },
        { "onto an object: the nearer free place",
            [](Fixture& f) {
                // The drag asks for 130-229, which overlaps 150-249. The free place at 50 is 80
                // frames away and the one at 250 is 120 away, so the object goes to 50.
                f.add(0, 0, 99);
                f.add(0, 150, 249);
            },
            50, 0, { { 180, 0 } }, 0, "0:50-149 0:150-249" },
        { "equally near free places: the right one",
            [](Fixture& f) {
                // The drag asks for 150-249 exactly. Frames 50 and 250 are both 100 away, and the
                // tie goes to the right.
                f.add(0, 0, 99);
                f.add(0, 150, 249);
            },
            50, 0, { { 200, 0 } }, 0, "0:150-249 0:250-349" },
        { "up past the first row stops at layer 0", [](Fixture& f) { f.add(1, 100, 199); }, 150, 1, { { 150, -1050 } },
            0, "0:100-199" },
        { "left past frame 0 stops at frame 0", [](Fixture& f) { f.add(0, 50, 149); }, 100, 0, { { -200, 0 } }, 0,
            "0:0-99" },
        { "Shift keeps the larger displacement: vertical", [](Fixture& f) { f.add(0, 100, 199); }, 150, 0,
            { { 160, 3 } }, shift, "3:100-199" },
        { "Shift keeps the larger displacement: horizontal", [](Fixture& f) { f.add(0, 100, 199); }, 150, 0,
            { { 250, 1 } }, shift, "0:200-299" },
        { "a group moves together",
            [](Fixture& f) {
                // Both objects are selected, so pressing on the first moves the second by the same
                // 20 frames and one layer.
                auto a = f.add(0, 100, 199);
                auto b = f.add(2, 300, 399);
                f.service->selectObject(a, false);
                f.service->selectObject(b, false);
            },
            150, 0, { { 170, 1 } }, 0, "1:120-219 3:320-419" },
    });
}

TEST_F(Drags, TrimmingEdges)
{
    // An end edge is pressed at the frame after the object's last one, 300 for an object ending at
    // 299. Section points stop an edge: a point at frame 150 holds the start at 149, and one at
    // 200 holds the end at 201.
    run({
        { "start leftward shortens the touching neighbour",
            [](Fixture& f) {
                f.add(0, 0, 99);
                f.add(0, 100, 199);
            },
            100, 0, { { 40, 0 } }, 0, "0:0-39 0:40-199" },
        { "the neighbour keeps one frame",
            [](Fixture& f) {
                // The start is pulled to -50 but stops at 1, because the neighbour must keep frame
                // 0.
                f.add(0, 0, 99);
                f.add(0, 100, 199);
            },
            100, 0, { { -50, 0 } }, 0, "0:0-0 0:1-199" },
        { "start rightward stops before the first point", [](Fixture& f) { f.add(0, 100, 299, { 50 }); }, 100, 0,
            { { 200, 0 } }, 0, "0:149-299[1]" },
        { "end leftward keeps two frames after the last point", [](Fixture& f) { f.add(0, 100, 299, { 100 }); }, 300, 0,
            { { 150, 0 } }, 0, "0:100-201[100]" },
        { "end rightward stops at the next object",
            [](Fixture& f) {
                f.add(0, 100, 199);
                f.add(0, 250, 299);
            },
            200, 0, { { 280, 0 } }, 0, "0:100-249 0:250-299" },
        { "start leftward moves the related end along",
            [](Fixture& f) {
                // The start goes right from 100 to 140 and the touching end follows to 139, so no
                // gap opens between the two.
                f.add(0, 0, 99);
                f.add(0, 100, 199);
            },
            100, 0, { { 140, 0 } }, 0, "0:0-139 0:140-199" },
    });
}

TEST_F(Drags, MovingSectionPoints)
{
    run({
        { "stops one frame before the next point",
            [](Fixture& f) {
                // Frame 250 lies past the next point at 200, so the moved point stops at 199 and
                // the order of the points is kept.
                f.add(0, 0, 299, { 100, 200 });
            },
            100, 0, { { 250, 0 } }, 0, "0:0-299[199,200]" },
        { "stops one frame after the start",
            [](Fixture& f) {
                f.add(0, 0, 299, { 100, 200 });
            },
            100, 0, { { -50, 0 } }, 0, "0:0-299[1,200]" },
        { "the last point stops one frame before the end",
            [](Fixture& f) {
                f.add(0, 0, 299, { 100, 200 });
            },
            200, 0, { { 400, 0 } }, 0, "0:0-299[100,298]" },
        { "Shift right of the point drags the end up to the next object",
            [](Fixture& f) {
                // The press is two frames right of the point. The drag asks for 200 more frames,
                // but the end at 299 can only go to 399 before the object at 400, so point and end
                // both move by 100.
                f.add(0, 0, 299, { 100 });
                f.add(0, 400, 499);
            },
            102, 0, { { 302, 0 } }, shift, "0:0-399[200] 0:400-499" },
    });
}

TEST_F(Drags, ShiftOnAStartEdgeLinesUpWholeObjects)
{
    run({
        { "the other selected object follows whole, up to its neighbour",
            [](Fixture& f) {
                // Both selected objects keep their 100 frames. The first goes to 60; the second
                // can go no further left than 90, as frames 0 to 89 of its layer are taken.
                auto a = f.add(0, 100, 199);
                auto b = f.add(1, 120, 219);
                f.add(1, 0, 89);
                f.service->selectObject(a, false);
                f.service->selectObject(b, false);
            },
            100, 0, { { 60, 0 } }, shift, "0:60-159 1:0-89 1:90-189" },
    });
}

TEST_F(Fixture, RightDragsPanZoomAndChangeTheRowHeight)
{
    add(30, 0, 100000);
    view->setFrameRangeView(10, 5000);
    area->rightPress(x(400), y(15));
    // Right drags are given the distance from the press, not a position: 200 pixels left brings
    // the first frame from 5000 to 5200, two rows up the first layer from 10 to 12.
    area->drag(-200, -2 * view->layerHeight);
    EXPECT_EQ(view->firstFrame(), 5200) << "the view follows the pointer";
    EXPECT_EQ(view->firstLayer(), 12);
    area->captureLost();

    modifiers = Component::TimelineView::ctrlKey;
    int pointer = 400;
    // Zooming measures the pointer through this hook. The lambda holds a reference, so assigning
    // to the variable moves the pointer.
    area->hooks.pointerX = [&pointer] { return pointer; };
    area->rightPress(400, y(1));
    pointer = 800;
    area->drag(400, 0);
    EXPECT_EQ(view->zoom(), 20000) << "twice the distance: twice the zoom";
    EXPECT_EQ(view->firstFrame(), 5200) << "the press's first frame stays";
    area->captureLost();

    view->layerHeightMenu = { { L"a", 10 }, { L"b", 80 } };
    // Wide limits, so that the new row height is not clamped.
    view->layerHeightMin = 10;
    view->layerHeightMax = 80;
    const int height = view->layerHeight;
    int pointerY = 100;
    area->hooks.pointerY = [&pointerY] { return pointerY; };
    area->rightPress(-10, 100);
    pointerY = 150;
    area->drag(0, 50);
    // The pointer went from 100 to 150, which is 1.5 times the height. The + 1 rounds a half up: a
    // height of 21 would give 32.
    EXPECT_EQ(view->layerHeight, (height * 3 + 1) / 2) << "in the header column Ctrl changes the row height";
    area->captureLost();
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(Fixture, AClickWithoutMovingLeavesNoUndoStep)
{
    auto object = add(0, 100, 199);
    area->mouseMove(x(150), y(0));
    area->leftPress(x(150), y(0));
    area->captureLost();
    EXPECT_TRUE(object->selected);
    EXPECT_EQ(scene().focusObject, object);
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(Fixture, ArrowKeysNudgeOneFrameWithoutSnapping)
{
    add(0, 100, 199);
    add(0, 300, 399);
    const std::string before = serialise();
    area->mouseMove(x(150), y(0));
    area->leftPress(x(150), y(0));
    // 0x27 is the Right arrow, 0x25 the Left and 0x26 the Up. Two right and one left leave the
    // object one frame later, and all three belong to the one press and so to one undo step. Up is
    // refused.
    EXPECT_TRUE(area->dragKey(0x27));
    EXPECT_TRUE(area->dragKey(0x27));
    EXPECT_TRUE(area->dragKey(0x25));
    EXPECT_FALSE(area->dragKey(0x26));
    area->captureLost();
    EXPECT_EQ(layout(), "0:101-200 0:300-399");
    expectOneUndoStep(before, serialise());
}

// Moves and trims stop at the last frame a project file holds: past it the saved object
// would be dropped when the file is opened again.
TEST_F(Fixture, DragsStopAtTheLastFrameAFileHolds)
{
    constexpr int limit = Edit::SectionFile::frameLimit;
    const struct {
        const char* name;
        // The object covers offsets 0 to 99, so 50 is in its middle and 100 on its end edge.
        int pressOffset; // from the object's start; the end edge trims
        const char* expected;
    } rows[] = {
        { "move", 50, "0:1073741724-1073741823" },
        { "trim the end", 100, "0:1073741722-1073741823" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        // The object ends at limit - 2, which leaves two frames to go. Of the five key presses
        // below only two take effect, and the last frame ends up on the limit itself.
        const int start = limit - 101;
        add(0, start, limit - 2);
        // Brings the far end of the timeline into view before any frame is turned into a pixel.
        view->updateFrameView(start - 200, true);
        const std::string before = serialise();
        area->mouseMove(x(start + row.pressOffset), y(0));
        area->leftPress(x(start + row.pressOffset), y(0));
        for (int i = 0; i < 5; ++i)
            area->dragKey(0x27);
        area->captureLost();
        EXPECT_EQ(layout(), row.expected);
        expectOneUndoStep(before, serialise());
    }
}

TEST_F(Fixture, PressOnEmptySpaceMovesTheCursor)
{
    add(0, 0, 999);
    area->mouseMove(x(300), y(2));
    area->leftPress(x(300), y(2));
    // The press alone already sets the cursor; the drag then carries it on to 420.
    EXPECT_EQ(scene().cursorFrame, 300);
    EXPECT_EQ(scene().cursorLayer, 2);
    area->drag(x(420), y(2));
    area->captureLost();
    EXPECT_EQ(scene().cursorFrame, 420);
    EXPECT_FALSE(undo->canUndo()) << "a cursor move is no edit";
}

TEST_F(Fixture, RulerDoubleClickClearsTheRangeUnlessShiftIsHeld)
{
    add(0, 0, 999);
    scene().rangeStart = 10;
    scene().rangeEnd = 20;
    doubleClick = true;
    // A y above the first row is on the ruler. The fixture's flag makes this press count as a
    // double click.
    area->leftPress(x(300), -5);
    area->captureLost();
    EXPECT_EQ(scene().rangeStart, -1);
    EXPECT_EQ(scene().cursorFrame, 0) << "the cursor stays";
    scene().rangeStart = 10;
    scene().rangeEnd = 20;
    modifiers = Component::TimelineView::shiftKey;
    // With Shift held the same double click acts as a plain press and takes the cursor to frame
    // 300.
    area->leftPress(x(300), -5);
    area->captureLost();
    EXPECT_EQ(scene().cursorFrame, 300);
}

TEST_F(Fixture, RectangleSelectsWhatItCrosses)
{
    auto a = add(0, 100, 199);
    auto b = add(1, 300, 399);
    auto c = add(3, 100, 199);
    modifiers = Component::TimelineView::ctrlKey;
    area->mouseMove(x(50), y(0) - 5);
    area->leftPress(x(50), y(0) - 5);
    // From frame 50 to frame 350 on row 1 the rectangle crosses the first two objects, while the
    // third is on row 3, out of its reach.
    area->drag(x(350), y(1));
    EXPECT_TRUE(a->selected);
    EXPECT_TRUE(b->selected);
    EXPECT_FALSE(c->selected);
    area->drag(x(60), y(0));
    EXPECT_TRUE(b->selected) << "shrinking keeps what was selected";
    area->captureLost();
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(Fixture, WheelScrollsTimeOrLayersAndZoomsWithCtrl)
{
    add(20, 0, 20000);
    area->wheel(10, 10, -120);
    EXPECT_EQ(view->firstFrame(), 100);
    area->wheel(10, 10, 0);
    EXPECT_EQ(view->firstFrame(), 200) << "a zero delta counts as downward";
    modifiers = Component::TimelineView::altKey;
    area->wheel(10, 10, -360);
    EXPECT_EQ(view->firstLayer(), 1) << "one row per message";
    modifiers = Component::TimelineView::ctrlKey;
    // Frame 250 was at pixel 50 with the view at frame 200. One notch up takes the zoom from 10000
    // to 15000, and the first frame has to change to keep that pixel.
    area->wheel(x(250), 10, 120);
    EXPECT_EQ(view->zoom(), 15000);
    EXPECT_EQ(view->xOfFrame(250), 50) << "the frame under the pointer stays";
}

} // namespace
