// A general plug-in's edit section against the real timeline pane (offscreen): where a
// point falls on the timeline at a known scroll and zoom, the pointer seen through the
// window's input routing, and the view changes the plug-in asks for.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "builtin/RegistrySetting.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "platform/gui/InputRecord.h"
#include "platform/gui/Surface.h"
#include "plugin/CommonPluginService.h"
#include "support/TempFolder.h"
#include "ui/timeline/EditComponent.h"
#include "ui/timeline/EditLayerObjectControl.h"
#include "window/DockedPane.h"
#include "window/WindowClient.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace {

// The desktop application these panes need is the test program's one (TimelinePaneTest).

class EditSectionOnTimeline : public ::testing::Test {
public:
    // The order follows who uses whom: the event service is handed to the edit service, the window
    // service and the edit service to the timeline pane, and the plug-in service gets functions
    // that reach the pane. TearDown undoes this in the opposite direction.
    void SetUp() override
    {
        effects.emplace();
        style.loadFile(System::toWide(std::string(VETREL2_DATA) + "/style.conf"));
        // The program's one event service: update sections tell their listeners through it.
        events = &System::Singleton<Event::EventService>::createInstance();
        // Both folders lie inside the temporary folder, so application data and backups of a run
        // stay out of the user's own.
        edit = &System::Singleton<Edit::EditService>::createInstance(events, &undo, nullptr,
            Edit::EditService::Folders {
                System::toWide(folder.file("appdata")), System::toWide(folder.file("backup")) });
        // A failed load leaves SetUp at this point. GoogleTest then skips the test body but still
        // runs TearDown, which copes because resetting an empty unique_ptr does nothing.
        ASSERT_TRUE(edit->loadProject(
            System::toWide(std::string(VETREL2_FIXTURES) + "/timeline/sample.vtp2"), false, false, false));
        // Objects far down give the view room to scroll past the first layer.
        {
            // The braces matter: the section has to end, and its change be complete, before the
            // panes are built on the scene.
            Edit::UpdateSection section(*edit);
            section.updateLayer = true;
            scene().createObject(L"図形", 30, 0, 9);
        }
        // This service is one instance for the whole process, so a pointer position from an
        // earlier test would survive into the next. The test that expects no pointer seen depends
        // on this reset.
        Window::WindowMouseService::instance().reset();
        windowService = std::make_unique<Window::WindowService>(store, style);
        timeline = std::make_unique<Component::EditComponent>(*windowService, *edit, style, store);
        // The layout gives the panes their rectangles. Everything that later reads area() or
        // timeline->rectangle needs it done first.
        windowService->updateLayout();
        timeline->view().refreshScene();

        // The same seam the program fills: the pane answers for the timeline.
        Plugin::CommonPluginService::Services services;
        services.events = events;
        // These functions capture the fixture and look up the timeline when they are called, so
        // they must not be called once the timeline is reset.
        services.timeline.layerFrameAt = [this](bool screen, int x, int y, int& layer, int& frame) {
            return timeline->layerFrameAt(screen, x, y, layer, frame);
        };
        services.timeline.scrollTo = [this](int layer, int frame) { view().setFrameRangeView(layer, frame); };
        services.timeline.selectFrameRange = [this](int start, int end) { view().setSelectedFrameRange(start, end); };
        plugins = std::make_unique<Plugin::CommonPluginService>(std::move(services));
        plugins->closeRegistration();

        // A known view: two pixels a frame, scrolled to layer 1 and frame 100.
        view().applyFrameZoom(20000);
        // Scrolling comes after zooming because the furthest first frame is the frame range less
        // the visible frames, and the zoom decides how many frames are visible.
        view().setFrameRangeView(1, 100);
    }
    // Users go before what they use: the plug-in service's functions reach into the timeline, the
    // timeline was built on the window service, and the edit service was given the event service's
    // pointer.
    void TearDown() override
    {
        plugins.reset();
        timeline.reset();
        windowService.reset();
        System::Singleton<Edit::EditService>::releaseInstance();
        System::Singleton<Event::EventService>::releaseInstance();
    }

    Component::TimelineView& view() { return timeline->view(); }
    Edit::Scene& scene() { return *edit->currentScene(); }
    const Window::MouseRect& area() { return timeline->objectArea().fullRect; }
    // A point of the object area (dx, dy from its top-left corner) on the screen.
    std::pair<int, int> screenOf(int dx, int dy)
    {
        int x = area().x + dx;
        int y = area().y + dy;
        // clientToScreen changes x and y in place; up to here they are coordinates in the window's
        // client area.
        timeline->objectArea().window->clientToScreen(x, y);
        return { x, y };
    }
    // Sends a mouse move as the window would receive it, so the pane learns of the pointer through
    // filterInput and not by a direct call. The record takes client coordinates, unlike the screen
    // point from screenOf.
    void movePointer(int dx, int dy)
    {
        Platform::Gui::InputRecord record;
        record.kind = Platform::Gui::InputRecord::Kind::mouseMove;
        record.x = area().x + dx;
        record.y = area().y + dy;
        record.tick = tick += 1000;
        windowService->filterInput(timeline->objectArea().window, record);
    }

    // Declared first and so destroyed last, after the members below have gone.
    TestSupport::TempDataFolders folders;
    TestSupport::TempFolder folder;
    std::optional<BuiltinTest::RegistrySetting> effects;
    System::IniFile style;
    System::IniFile store;
    Event::EventService* events = nullptr;
    Undo::UndoService undo { nullptr };
    Edit::EditService* edit = nullptr;
    std::unique_ptr<Window::WindowService> windowService;
    std::unique_ptr<Component::EditComponent> timeline;
    std::unique_ptr<Plugin::CommonPluginService> plugins;
    // Time stamp of the last record sent. It grows by 1000 before each use, so the first record
    // carries 11000 and time never runs backwards within a test.
    uint64_t tick = 10000;
};

TEST_F(EditSectionOnTimeline, PointsMapToLayerAndFrameAndOnlyTheObjectAreaCountsAsInside)
{
    // The numbers in the table hold only for this view, so a request that SetUp made but the view
    // clamped stops the test here.
    ASSERT_EQ(view().zoom(), 20000);
    ASSERT_EQ(view().firstLayer(), 1);
    ASSERT_EQ(view().firstFrame(), 100);
    const int h = view().layerHeight;
    const int width = area().w;
    const int height = area().h;
    // The area must be large enough for the points meant to be inside, such as the third row at 2
    // * h, to really be inside.
    ASSERT_GT(width, 100);
    ASSERT_GT(height, 3 * h);
    struct Case {
        const char* what;
        int dx, dy;
        int layer, frame;
        bool inside;
    };
    // A frame is the first frame plus dx / 2, a layer the first layer plus dy / h: dx 9 gives 100
    // + 4 = 104 and dy 2 * h gives 1 + 2 = 3. One pixel left or above still gives frame 100 and
    // layer 1, as division rounding toward zero does. At dx -400 the sum is 100 - 200, which is
    // held at 0. Points outside still get a layer and a frame; only the returned answer is false.
    const Case cases[] = {
        { "top-left corner", 0, 0, 1, 100, true },
        { "half a frame in, bottom row pixel", 1, h - 1, 1, 100, true },
        { "third row, fifth frame", 9, 2 * h, 3, 104, true },
        { "bottom-right pixel", width - 1, height - 1, 1 + (height - 1) / h, 100 + (width - 1) / 2, true },
        { "just right of the area", width, 0, 1, 100 + width / 2, false },
        { "just below the area", 0, height, 1 + height / h, 100, false },
        { "layer header, first row", -1, 5, 1, 100, false },
        { "far left: frame stops at 0", -400, 5, 1, 0, false },
        { "ruler above the first row", 0, -1, 1, 100, false },
        { "far above: layer stops at 0", 0, -3 * h, 0, 100, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [sx, sy] = screenOf(c.dx, c.dy);
        // No case expects -1, so an output that was never written shows up as a failure.
        int layer = -1, frame = -1;
        EXPECT_EQ(timeline->layerFrameAt(true, sx, sy, layer, frame), c.inside);
        EXPECT_EQ(layer, c.layer);
        EXPECT_EQ(frame, c.frame);
        // The pointer moved there through the window's input routing gives the same, as
        // long as the point lies on the timeline (elsewhere the timeline sees no move).
        if (!timeline->rectangle.contains(area().x + c.dx, area().y + c.dy))
            continue;
        movePointer(c.dx, c.dy);
        // Cleared again, or the values left by the screen form could pass for the mouse form's
        // answer.
        layer = frame = -1;
        // The 0, 0 has no part in the expected result: with false as first argument the answer
        // comes from the pointer's last place.
        EXPECT_EQ(timeline->layerFrameAt(false, 0, 0, layer, frame), c.inside);
        EXPECT_EQ(layer, c.layer);
        EXPECT_EQ(frame, c.frame);
    }
}

// Depends on SetUp clearing the mouse service and on no record being sent before the call.
TEST_F(EditSectionOnTimeline, WithoutAPointerSeenTheMouseFormAnswersOutside)
{
    int layer = -1, frame = -1;
    EXPECT_FALSE(timeline->layerFrameAt(false, 0, 0, layer, frame));
}

// What the plug-in's callback below saw.
struct Seen {
    std::pair<int, int> screenPoint;
    std::vector<std::string> answers;
};
// The callbacks capture nothing, so they cannot reach a test's locals and pass points and answers
// through this variable instead. It outlives a test, which is why it is cleared before use.
Seen seen;

TEST_F(EditSectionOnTimeline, ThePluginsFunctionsAnswerFromThePane)
{
    seen = {};
    // Worked out before the call, as the callback has no access to the fixture: 9 pixels and two
    // rows in is layer 3, frame 104.
    seen.screenPoint = screenOf(9, 2 * view().layerHeight);
    // 21 pixels at two pixels a frame is 10 whole frames, so the mouse form should answer layer 1,
    // frame 110.
    movePointer(21, 0);
    plugins->callEditSection([](EDIT_SECTION* section) {
        int layer = -1, frame = -1;
        const bool mouse = section->mouse_layer_frame(&layer, &frame);
        // to_string turns the bool into 1 or 0, so an answer reads "inside layer frame", as in "1
        // 1 110".
        seen.answers.push_back(std::to_string(mouse) + " " + std::to_string(layer) + " " + std::to_string(frame));
        layer = frame = -1;
        const bool screen
            = section->screen_to_layer_frame(seen.screenPoint.first, seen.screenPoint.second, &layer, &frame);
        seen.answers.push_back(std::to_string(screen) + " " + std::to_string(layer) + " " + std::to_string(frame));
        // Null outputs are allowed: only the answer is wanted.
        seen.answers.push_back(std::to_string(section->mouse_layer_frame(nullptr, nullptr)));
    });
    EXPECT_EQ(seen.answers, (std::vector<std::string> { "1 1 110", "1 3 104", "1" }));
}

TEST_F(EditSectionOnTimeline, TheMouseFormAnswersFromTheTimelinesOwnLastPoint)
{
    // The pointer leaves the timeline for another part of the same window (above the
    // docked pane) or for another window: the answer stays the timeline's last point.
    // Another pane docked above the timeline in the same window.
    Window::WindowClient above(*windowService, L"above", "Window.above",
        Window::WindowClient::Placement { 0, 0, 1, 0.3f, Window::DockedPane::top, true }, Window::WindowClient::fixed);
    // Docking the new pane changes the timeline's rectangle only once the layout is redone, so the
    // rectangles are read after this.
    windowService->updateLayout();
    const Window::MouseRect pane = timeline->rectangle;
    ASSERT_GT(pane.y, 10) << "the pane is docked below the other";
    const Window::MouseRect& a = above.rectangle;
    // The chosen point must miss the timeline, otherwise the pane would rightly take it as its own
    // last point.
    ASSERT_FALSE(pane.contains(a.x + 30, a.y + a.h / 2));
    Platform::Gui::Surface other(L"other", 0, 0, 200, 100, 0);
    struct Case {
        const char* what;
        Platform::Gui::Surface* window;
        int x, y; // in that window
    };
    const Case cases[] = {
        { "the pane above, same window", timeline->window, a.x + 30, a.y + a.h / 2 },
        { "another window", &other, 50, 50 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Repeated for every case so that the timeline's own last point is again frame 110,
        // whatever the case before did.
        movePointer(21, 0);
        Platform::Gui::InputRecord record;
        record.kind = Platform::Gui::InputRecord::Kind::mouseMove;
        record.x = c.x;
        record.y = c.y;
        record.tick = tick += 1000;
        windowService->filterInput(c.window, record);
        // Proves that the later move was recorded as the general last position. The plug-in's
        // answer below therefore cannot come from there and must be the point the timeline kept.
        ASSERT_EQ(Window::WindowMouseService::instance().lastMousePosition(), std::make_pair(c.x, c.y));
        seen = {};
        plugins->callEditSection([](EDIT_SECTION* section) {
            int layer = -1, frame = -1;
            const bool mouse = section->mouse_layer_frame(&layer, &frame);
            seen.answers.push_back(std::to_string(mouse) + " " + std::to_string(layer) + " " + std::to_string(frame));
        });
        EXPECT_EQ(seen.answers, std::vector<std::string> { "1 1 110" });
    }
}

TEST_F(EditSectionOnTimeline, ScrollAndSelectionRequestsAreClampedToTheTimeline)
{
    // The limits come from the view itself, since the number of visible rows and frames depends on
    // the pane's size. A scene shorter than the view gives 0, not a negative limit.
    const int maxLayer = std::max(0, view().layerRange - view().visibleLayers);
    const int maxFrame = std::max(0, view().frameRange - view().visibleFrames);
    const int last = scene().lastFrame;
    // Leaves room for the first case to scroll to frame 200 without being clamped.
    ASSERT_GT(maxFrame, 200);
    struct Case {
        const char* what;
        int scrollLayer, scrollFrame;
        int firstLayer, firstFrame;
        int selectStart, selectEnd;
        int rangeStart, rangeEnd;
    };
    // The range is stored in ascending order, so 90 to 30 becomes 30 to 90. Two values of -1 leave
    // no range, while an end of -1 after a start of 50 runs to the scene's last frame.
    const Case cases[] = {
        { "inside the range", 0, 200, 0, 200, 30, 90, 30, 90 },
        { "reversed selection", 0, 0, 0, 0, 90, 30, 30, 90 },
        { "negative scroll, cleared selection", -5, -40, 0, 0, -1, -1, -1, -1 },
        { "beyond the end", 1000, 10000000, maxLayer, maxFrame, 50, -1, 50, last },
    };
    // A static local can be used in a lambda without capturing it, which keeps the callback free
    // of captures.
    static const Case* current = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        current = &c;
        plugins->callEditSection([](EDIT_SECTION* section) {
            section->scroll_timeline(current->scrollLayer, current->scrollFrame);
            section->select_frame_range(current->selectStart, current->selectEnd);
        });
        EXPECT_EQ(view().firstLayer(), c.firstLayer);
        EXPECT_EQ(view().firstFrame(), c.firstFrame);
        EXPECT_EQ(scene().rangeStart, c.rangeStart);
        EXPECT_EQ(scene().rangeEnd, c.rangeEnd);
    }
}

TEST_F(EditSectionOnTimeline, MovingTheCursorIsClampedAndFollowedByThePane)
{
    const int last = scene().lastFrame;
    const int slots = scene().layerCount();
    // Keeps frame 250 of the first case inside the scene, so that it shows an unclamped move.
    ASSERT_GT(last, 300);
    struct Case {
        int layer, frame;
        int cursorLayer, cursorFrame;
    };
    // Both values are clamped separately: negative ones to 0, a layer that is too high to the last
    // slot, slots - 1, and a frame that is too high to the scene's last frame.
    const Case cases[] = {
        { 3, 250, 3, 250 },
        { -2, -9, 0, 0 },
        { 100000, last + 50, slots - 1, last },
    };
    static const Case* current = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layer) + "," + std::to_string(c.frame));
        current = &c;
        plugins->callEditSection([](EDIT_SECTION* section) { section->move_cursor(current->layer, current->frame); });
        EXPECT_EQ(scene().cursorLayer, c.cursorLayer);
        EXPECT_EQ(scene().cursorFrame, c.cursorFrame);
        // SetUp hands the plug-in service no function for the cursor, so the view has to pick up
        // the change from the edit itself, without a refresh by the test.
        EXPECT_EQ(view().drawnCursorFrame, c.cursorFrame) << "the pane follows the new cursor";
    }
}

} // namespace
