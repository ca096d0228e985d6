// The view model on a real scene: visible counts, scroll ranges, zoom steps and the zoom
// that keeps a frame in place, row heights, the frame-range selection, and view writes
// that neither edit the project nor race the render threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "RecordingCanvas.h"
#include "TimelineFixture.h"
#include "edit/EditLock.h"
#include "edit/EditLockProbe.h"
#include "edit/FrameZoom.h"
#include "foundation/Exception.h"

namespace {

using TimelineTest::Fixture;

TEST(FrameZoomSteps, StepsAlongTheTableFromTheEntryBelow)
{
    struct Case {
        int zoom;
        int n;
        int expected;
    } cases[] = { { 120, 1, 150 }, { 120, -1, 75 }, { 100000, 1, 100000 }, { 20, -1, 20 }, { 10000, 2, 20000 },
        { 100, 0, 100 },
        // Outside the table: below it counts as just below its first entry, above it as
        // its end.
        { 10, 1, 20 }, { 10, 2, 30 }, { 200000, -1, 100000 }, { 200000, -2, 75000 }, { 200000, 1, 100000 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(Edit::FrameZoom::step(c.zoom, c.n), c.expected);
    }
    // The display menu's zoom out: the entry just below the first one not under the zoom.
    const std::pair<int32_t, int32_t> below[]
        = { { 120, 100 }, { 100, 75 }, { 20, 20 }, { 10, 20 }, { 100001, 100000 } };
    for (const auto& [zoom, expected] : below)
        EXPECT_EQ(Edit::FrameZoomTable::entryBelow(zoom), expected) << zoom;
    EXPECT_EQ(Edit::FrameZoom::indexOf(20), 0);
    EXPECT_EQ(Edit::FrameZoom::indexOf(100001), 27);
}

TEST_F(Fixture, VisibleLayersTruncateBeforeTheOneIsAdded)
{
    const int rows = view->layerHeight;
    struct Case {
        int remaining; // pane height minus ruler and scroll bar
        int expected;
    } cases[] = { { rows * 2 + rows / 2 + 5, 3 }, { -5, 1 }, { -rows, 0 } };
    for (const auto& c : cases) {
        view->setPaneSize(900, c.remaining + view->timeGaugeHeight + view->scrollBarSize);
        view->updateLayerView(3, true);
        EXPECT_EQ(view->visibleLayers, c.expected) << c.remaining;
    }
    EXPECT_EQ(view->firstLayer(), 0) << "no room: the first layer clamps to 0";
}

TEST_F(Fixture, RangesGrowAtOnceAndShrinkOnlyWhenForced)
{
    add(30, 0, 5000);
    ASSERT_EQ(layout(), "30:0-5000");
    ASSERT_EQ(scene().lastLayer, 30);
    const int grownLayers = view->layerRange;
    const int grownFrames = view->frameRange;
    EXPECT_EQ(grownLayers, 30 + view->visibleLayers / 2);
    EXPECT_EQ(grownFrames, 5000 + view->visibleFrames / 2);
    {
        Edit::UpdateSection section(*service);
        section.updateLayer = true;
        for (auto& object : scene().getLayerSlot(30).objects)
            object->end = 10;
        scene().markObjectChanged(*scene().getLayerSlot(30).objects.front());
    }
    view->setFrameRangeView(0, 4000);
    EXPECT_EQ(view->frameRange, grownFrames) << "scrolling never shrinks the range";
    EXPECT_EQ(view->firstFrame(), 4000);
    view->refreshObjects();
    EXPECT_LT(view->frameRange, grownFrames);
    EXPECT_LE(view->firstFrame(), view->frameRange - view->visibleFrames);
}

TEST_F(Fixture, ZoomKeepsTheFrameAtItsPlace)
{
    add(0, 0, 100000);
    view->applyFrameZoom(10000);
    view->setFrameRangeView(0, 100);
    ASSERT_EQ(view->xOfFrame(150), 50);
    view->setFrameZoom(20000, 150, false);
    EXPECT_EQ(view->firstFrame(), 125);
    EXPECT_EQ(view->xOfFrame(150), 50);
    view->setFrameZoom(10000, 300, true);
    EXPECT_EQ(view->firstFrame(), 300);
    view->setFrameZoom(5, 300, true);
    EXPECT_EQ(view->zoom(), 20) << "the zoom is clamped into the table";
}

TEST_F(Fixture, LayerHeightStepsThroughTheMenu)
{
    view->layerHeightMenu = { { L"a", 20 }, { L"b", 40 }, { L"c", 60 } };
    view->layerHeightMin = 20;
    view->layerHeightMax = 60;
    view->layerHeight = 30;
    view->stepLayerHeight(1);
    EXPECT_EQ(view->layerHeight, 40);
    view->layerHeight = 30;
    view->stepLayerHeight(-1);
    EXPECT_EQ(view->layerHeight, 20);
    view->setLayerHeight(500);
    EXPECT_EQ(view->layerHeight, 60);
    view->layerHeightMenu.clear();
    view->stepLayerHeight(-1);
    EXPECT_EQ(view->layerHeight, 60);
}

TEST_F(Fixture, LayerHeightMenuEndsAtTheFirstMissingKey)
{
    std::string text = "[Layout]\nTimeGaugeHeight=20\nLayerHeaderWidth=80\nLayerHeight=30\n"
                       "LayerHeightMenu0=a,20\nLayerHeightMenu1=b,40\nLayerHeightMenu2=c,60\nLayerHeightMenu4=e,90\n";
    TestSupport::TempFolder temp;
    System::IniFile menuStyle;
    menuStyle.loadFile(System::toWide(temp.write("style.conf", text)));
    Component::TimelineView menuView(*service, menuStyle, nullptr);
    ASSERT_EQ(menuView.layerHeightMenu.size(), 3u);
    EXPECT_EQ(menuView.layerHeightMin, 20);
    EXPECT_EQ(menuView.layerHeightMax, 60);

    System::IniFile broken;
    broken.loadFile(System::toWide(temp.write("broken.conf", "[Layout]\nTimeGaugeHeight=20\nLayerHeight=30\n")));
    EXPECT_THROW(Component::TimelineView(*service, broken, nullptr), System::Exception)
        << "a missing LayerHeaderWidth is refused";
}

TEST_F(Fixture, FrameRangeSelectionRules)
{
    add(0, 0, 299);
    struct Case {
        int s, e; // selection before
        int a, b; // asked
        int start, end; // result
    } cases[] = {
        { -1, -1, -1, -1, -1, -1 },
        { 10, 50, -1, 40, 10, 40 },
        { 60, 80, -1, 40, 0, 40 },
        { 10, 50, 20, -1, 20, 50 },
        { -1, -1, 20, -1, 20, 299 },
        { 10, 50, 90, 30, 30, 90 },
    };
    for (const auto& c : cases) {
        scene().rangeStart = c.s;
        scene().rangeEnd = c.e;
        int notified = 0;
        events.selectedRange.add(this, [&](int, int) { ++notified; });
        view->setSelectedFrameRange(c.a, c.b);
        events.selectedRange.remove(this);
        EXPECT_EQ(scene().rangeStart, c.start) << c.a << "," << c.b;
        EXPECT_EQ(scene().rangeEnd, c.end) << c.a << "," << c.b;
        EXPECT_EQ(notified, (c.start == c.s && c.end == c.e) ? 0 : 1);
    }
}

TEST_F(Fixture, ShiftExtendsTheSelectionFromTheAnchor)
{
    add(0, 0, 299);
    view->trackCursorSelection(100);
    modifiers = Component::TimelineView::shiftKey;
    view->trackCursorSelection(40);
    EXPECT_EQ(scene().rangeStart, 40);
    EXPECT_EQ(scene().rangeEnd, 100);
}

TEST_F(Fixture, AutoscrollTargetPastEitherEdge)
{
    add(0, 0, 100000);
    view->applyFrameZoom(10000);
    view->setFrameRangeView(0, 500);
    EXPECT_EQ(view->getScrollFrameForX(-50), 450);
    EXPECT_EQ(view->getScrollFrameForX(-10000), 0);
    EXPECT_EQ(view->getScrollFrameForX(10), 500);
    EXPECT_EQ(view->getScrollFrameForX(TimelineTest::areaWidth + 9), 510);
}

// A repaint must not edit the project: the rows the view can show get their slots when
// the view changes, without a counted edit, a playback stop or a modified project.
TEST_F(Fixture, SlotsForVisibleRowsComeWithoutAnEdit)
{
    add(0, 0, 99);
    const uint64_t edits = Edit::UpdateSection::editCounter();
    const int stops = playbackStops;
    undo->modified = 0;
    resize(TimelineTest::areaWidth, 40);
    view->setFrameRangeView(5, 0);
    EXPECT_GE(scene().layerCount(), view->layerRange + 1);
    TimelineTest::RecordingCanvas canvas;
    area->paint(canvas);
    EXPECT_EQ(Edit::UpdateSection::editCounter(), edits) << "neither the view change nor the repaint is an edit";
    EXPECT_EQ(playbackStops, stops);
    EXPECT_EQ(undo->modified, 0);
}

// View state is what the render threads read under the shared edit lock; the view waits
// for them instead of writing under their feet.
TEST_F(Fixture, ViewWritesWaitForReaders)
{
    add(0, 0, 100000);
    auto& lock = service->editLock();
    lock.lockShared();
    std::atomic<bool> done { false };
    std::thread writer([&] {
        view->setFrameRangeView(0, 700);
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Edit::EditLockProbe::writersWaiting(lock) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(Edit::EditLockProbe::writersWaiting(lock), 1) << "the view write waits for the reader";
    EXPECT_FALSE(done.load());
    EXPECT_EQ(scene().displayFrame, 0);
    lock.unlockShared();
    writer.join();
    EXPECT_EQ(scene().displayFrame, 700);
}

// A listener that runs inside an edit section (the section holds the lock) still writes.
TEST_F(Fixture, ViewWritesInsideAnEditSection)
{
    add(0, 0, 100000);
    Edit::UpdateSection section(*service);
    view->setFrameRangeView(0, 300);
    EXPECT_EQ(scene().displayFrame, 300);
}

} // namespace
