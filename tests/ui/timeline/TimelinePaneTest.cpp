// The timeline pane in a real main window (offscreen): a project opened through the edit
// service, then gestures sent as the window's input records through the toolkit's input
// routing: drag an object, trim an edge, drop a file; each undone and redone.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "TimelineFixture.h"
#include "foundation/TranslateService.h"
#include "platform/gui/Application.h"
#include "platform/gui/InputRecord.h"
#include "platform/gui/Surface.h"
#include "platform/gui/ToolTipWindow.h"
#include "support/ControlAt.h"
#include "support/DesktopApplication.h"
#include "support/ShownToolTip.h"
#include "ui/timeline/EditComponent.h"
#include "ui/timeline/EditLayerHeaderControl.h"
#include "ui/timeline/EditLayerObjectControl.h"
#include "ui/timeline/LayerSettingComponent.h"
#include "ui/timeline/ObjectListComponent.h"
#include "ui/timeline/ObjectListComponentProbe.h"
#include "ui/timeline/TimeGaugeControl.h"
#include "window/StyleBrushList.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/TextControl.h"
#include "window/control/WindowTitleControl.h"
#include "window/control/ZoomGaugeControl.h"
#include "window/dialog/DialogTemplate.h"

// After the project's headers: Qt's keyword macros would rewrite their names.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

auto* const environment = testing::AddGlobalTestEnvironment(new TestSupport::DesktopApplicationEnvironment);

using Kind = Platform::Gui::InputRecord::Kind;

class Pane : public TimelineTest::Fixture {
public:
    void SetUp() override
    {
        Fixture::SetUp();
        Window::WindowMouseService::instance().reset();
        service->commandHooks.inputEffectNameForFile = [](const std::wstring& file) -> std::wstring {
            return System::FileName::getExtension(file) == L"png" ? L"画像ファイル" : L"";
        };
        ASSERT_TRUE(service->loadProject(
            System::toWide(std::string(VETREL2_FIXTURES) + "/timeline/sample.vtp2"), false, false, false));
        windowService = std::make_unique<Window::WindowService>(store, style);
        timeline = std::make_unique<Component::EditComponent>(*windowService, *service, style, store);
        windowService->updateLayout();
        timeline->view().refreshScene();
    }
    void TearDown() override
    {
        timeline.reset();
        windowService.reset();
        Fixture::TearDown();
    }

    Component::TimelineView& paneView() { return timeline->view(); }
    // Window coordinates of a frame and the middle of a layer row in the object area.
    int wx(int frame) { return timeline->objectArea().fullRect.x + static_cast<int>(paneView().xOfFrame(frame)); }
    int wy(int layer)
    {
        return timeline->objectArea().fullRect.y + (layer - paneView().firstLayer()) * paneView().layerHeight
            + paneView().layerHeight / 2;
    }
    void send(Kind kind, int x, int y, int delta = 0)
    {
        Platform::Gui::InputRecord record;
        record.kind = kind;
        record.x = x;
        record.y = y;
        record.delta = delta;
        tick += 1000;
        record.tick = tick;
        windowService->filterInput(&windowService->mainWindow(), record);
    }
    // The layer a layer setting pane edits, as the title bar at the pane's top names it.
    std::wstring titleOf(const Component::LayerSettingComponent& pane)
    {
        const Window::MouseRect& r = pane.rectangle;
        return TestSupport::controlAt<Component::WindowTitleControl>(&windowService->mainWindow(), r.x + 2, r.y + 2)
            .titleText->text;
    }
    void drag(int x0, int y0, int x1, int y1)
    {
        send(Kind::mouseMove, x0, y0);
        send(Kind::leftDown, x0, y0);
        send(Kind::mouseMove, (x0 + x1) / 2, (y0 + y1) / 2);
        send(Kind::mouseMove, x1, y1);
        send(Kind::leftUp, x1, y1);
    }

    System::IniFile store;
    std::unique_ptr<Window::WindowService> windowService;
    std::unique_ptr<Component::EditComponent> timeline;
    uint64_t tick = 10000;
};

TEST_F(Pane, ShowsTheOpenedScene)
{
    EXPECT_GT(timeline->objectArea().fullRect.w, 400);
    EXPECT_GT(paneView().visibleLayers, 5);
    EXPECT_EQ(paneView().layerRange, std::max(paneView().visibleLayers, 6 + paneView().visibleLayers / 2));
    EXPECT_EQ(layout(),
        "0:0-149 0:150-299 1:30-449[120,300] 2:0-89 2:90-179 3:60-359 4:0-599 5:200-399 6:100-100 "
        "6:101-250");
}

TEST_F(Pane, ThePlayerCursorFollowsThePreviewsPlaybackAndPagesTheView)
{
    auto& scene = paneView().scene();
    const int cursor = scene.cursorFrame;
    // A still frame of the preview while nothing plays moves nothing.
    events.frameReady.notify(Component::EditComponent::previewPane, 120);
    EXPECT_EQ(paneView().playFrame(), -1);

    scene.playing = 1;
    const int first = paneView().firstFrame();
    events.frameReady.notify(Component::EditComponent::previewPane, first + 5);
    EXPECT_EQ(paneView().playFrame(), first + 5);
    EXPECT_EQ(paneView().firstFrame(), first);
    // The scene preview's frames are not the timeline's.
    events.frameReady.notify(2, first + 9);
    EXPECT_EQ(paneView().playFrame(), first + 5);
    // Past the visible frames the view turns a page to the frame shown.
    const int beyond = first + paneView().visibleFrames + 10;
    events.frameReady.notify(Component::EditComponent::previewPane, beyond);
    EXPECT_EQ(paneView().playFrame(), beyond);
    EXPECT_GT(paneView().firstFrame(), first);
    EXPECT_LE(paneView().firstFrame(), beyond);
    EXPECT_GE(paneView().firstFrame() + paneView().visibleFrames, beyond);
    EXPECT_EQ(scene.cursorFrame, cursor);

    scene.playing = 0;
    events.playbackChanged.notify(Component::EditComponent::playbackTaskType, false);
    EXPECT_EQ(paneView().playFrame(), -1);
}

TEST_F(Pane, ScrollBarStripMovesToTheTop)
{
    const auto below = timeline->objectArea().fullRect;
    paneView().displayScrollBarUp = 1;
    timeline->updateScrollBarPlacement();
    const auto above = timeline->objectArea().fullRect;
    EXPECT_EQ(above.y, below.y + paneView().scrollBarSize);
    EXPECT_EQ(above.h, below.h);
    // The ruler is what a press just above the object area reaches.
    const auto& ruler
        = TestSupport::controlAt<Component::TimeGaugeControl>(&windowService->mainWindow(), above.x + 2, above.y - 1);
    EXPECT_EQ(ruler.fullRect.y, below.y - paneView().timeGaugeHeight + paneView().scrollBarSize);
}

TEST_F(Pane, ZoomGaugeLightsTheLevelOfEveryZoomItWasGiven)
{
    // The gauge is what a press in the strip under the layer headers reaches.
    const auto& headers = timeline->layerHeader().fullRect;
    auto& gauge = TestSupport::controlAt<Control::ZoomGaugeControl>(
        &windowService->mainWindow(), headers.x + headers.w / 2, headers.y + headers.h + 1);
    const int y = gauge.fullRect.y + gauge.fullRect.h / 2;
    const int left = gauge.fullRect.x + gauge.leftMargin;
    const int right = left + gauge.segmentCount * gauge.segmentWidth;
    auto wheel = [&](int delta) {
        Platform::Gui::InputRecord record;
        record.kind = Kind::wheel;
        record.x = left + 5;
        record.y = y;
        record.delta = delta;
        tick += 1000;
        record.tick = tick;
        windowService->filterInput(&windowService->mainWindow(), record);
    };
    auto click = [&](int x) {
        send(Kind::mouseMove, x, y);
        send(Kind::leftDown, x, y);
        send(Kind::leftUp, x, y);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        int zoom;
        int lit;
    };
    const Case cases[] = {
        { "the opened scene's zoom", [] {}, 10000, 19 },
        { "a wheel step up", [&] { wheel(120); }, 15000, 20 },
        { "two wheel steps down",
            [&] {
                wheel(-120);
                wheel(-120);
            },
            7500, 18 },
        { "a click at the left end", [&] { click(left); }, 30, 1 },
        { "a click at the right end", [&] { click(right - 1); }, 100000, 26 },
        { "a wheel step past the top", [&] { wheel(120); }, 100000, 26 },
        // A zoom between two entries lights up to the entry above it.
        { "a zoom off the table", [&] { paneView().setFrameZoom(120, 0, true); }, 120, 6 },
        { "the smallest zoom", [&] { paneView().setFrameZoom(1, 0, true); }, 20, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(paneView().zoom(), c.zoom);
        EXPECT_EQ(gauge.zoom.value, c.zoom);
        EXPECT_EQ(gauge.litSegments, c.lit);
    }
}

TEST_F(Pane, DragAnObjectThenUndoAndRedo)
{
    const std::string before = serialise();
    drag(wx(200), wy(3), wx(400), wy(8));
    EXPECT_EQ(layout(),
        "0:0-149 0:150-299 1:30-449[120,300] 2:0-89 2:90-179 4:0-599 5:200-399 6:100-100 6:101-250 "
        "8:260-559");
    expectOneUndoStep(before, serialise());
}

TEST_F(Pane, TrimAnEdgeThenUndoAndRedo)
{
    const std::string before = serialise();
    drag(wx(300) - 2, wy(0), wx(348) - 2, wy(0));
    EXPECT_EQ(scene().getLayerSlot(0).objects.at(1)->end, 347) << "the end follows the pointer by 48 frames";
    expectOneUndoStep(before, serialise());
}

TEST_F(Pane, DropAFileThenUndoAndRedo)
{
    const std::string file = std::string(VETREL2_FIXTURES) + "/image/two-pixels.png";
    const std::string before = serialise();
    Platform::Gui::InputRecord over;
    over.kind = Kind::dropOver;
    over.x = wx(100);
    over.y = wy(10);
    over.files = { System::toWide(file) };
    windowService->filterInput(&windowService->mainWindow(), over);
    EXPECT_TRUE(over.accepted);
    Platform::Gui::InputRecord drop = over;
    drop.kind = Kind::drop;
    drop.accepted = false;
    windowService->filterInput(&windowService->mainWindow(), drop);
    EXPECT_TRUE(drop.accepted);
    const auto& slot = scene().getLayerSlot(10);
    ASSERT_EQ(slot.objects.size(), 1u);
    EXPECT_EQ(slot.objects.front()->start, 100);
    EXPECT_EQ(std::wstring(slot.objects.front()->effects.front()->name), L"画像ファイル");
    expectOneUndoStep(before, serialise());

    // A file no input takes is taken over the pane, so that its drop can say why it was
    // not added; the drop itself adds nothing.
    Platform::Gui::InputRecord refused = over;
    refused.files = { L"/tmp/unknown.xyz" };
    refused.accepted = false;
    windowService->filterInput(&windowService->mainWindow(), refused);
    EXPECT_TRUE(refused.accepted);
    refused.kind = Kind::drop;
    refused.accepted = false;
    windowService->filterInput(&windowService->mainWindow(), refused);
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(slot.objects.size(), 1u);
}

TEST_F(Pane, LayerSettingPaneFollowsTheCursorLayerWhenAsked)
{
    Component::LayerSettingComponent pane(*windowService, *service, style, store);
    windowService->updateLayout();
    pane.refreshTarget(true);
    ASSERT_EQ(titleOf(pane), L"Layer1");
    paneView().setCurrentLayer(1); // named 背景
    EXPECT_EQ(titleOf(pane), L"Layer1") << "the option is off";
    pane.clickLayerChangeTarget = 1;
    paneView().setCurrentLayer(2);
    EXPECT_EQ(titleOf(pane), L"Layer3");
}

TEST_F(Pane, ObjectListFollowsTheCursorFrame)
{
    Component::ObjectListComponent pane(*windowService, *service, style, store);
    windowService->updateLayout();
    pane.rebuildList();
    EXPECT_EQ(Component::ObjectListComponentProbe::listed(pane).size(), 5u)
        << "layers 0, 1, 3, 4 and 6 hold an object at frame 180";
    service->setCurrentFrame(590);
    ASSERT_EQ(Component::ObjectListComponentProbe::listed(pane).size(), 1u);
    EXPECT_EQ(Component::ObjectListComponentProbe::listed(pane).front()->layer, 4);
}

// Every pane names a layer alike: by its own name, else by "Layer" (as the language
// file gives it) and its number counted from 1, for layers past the last slot too.
TEST_F(Pane, LayersAreNamedByTheirNameElseByTheirNumber)
{
    struct Case {
        const char* what;
        int layer;
        const wchar_t* english;
        const wchar_t* translated;
    };
    const Case cases[] = {
        { "a named layer", 1, L"背景", L"背景" },
        { "the first layer, unnamed", 0, L"Layer1", L"Ebene1" },
        { "a layer of two digits", 9, L"Layer10", L"Ebene10" },
        { "a layer past the last slot", 150, L"Layer151", L"Ebene151" },
    };
    ASSERT_LT(scene().layerCount(), 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(service->getLayerName(c.layer), c.english);
    }

    TestSupport::writeLanguageFile("Deutsch.vtl2", "[Name]\nLayer=Ebene\n");
    Setting::SettingService::getMainStore().getValue("Translate", "Language").text = "Deutsch";
    System::Singleton<Translate::TranslateService>::Hold translate;
    ASSERT_TRUE(Translate::TranslateService::isActive());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " in another language");
        EXPECT_EQ(service->getLayerName(c.layer), c.translated);
    }
    Component::LayerSettingComponent pane(*windowService, *service, style, store);
    windowService->updateLayout();
    pane.refreshTarget(true);
    EXPECT_EQ(titleOf(pane), L"Ebene1") << "the layer setting pane's title";
}

// Hovering a row of the object list tips its layer's name and its first effect's display
// name (a figure's shape; a file input's effect name while no file is set), not the
// object's own name, which the row shows.
TEST_F(Pane, ObjectListRowsTipTheirLayerAndFirstEffect)
{
    Component::ObjectListComponent pane(*windowService, *service, style, store);
    windowService->updateLayout();
    pane.rebuildList();
    ASSERT_EQ(Component::ObjectListComponentProbe::listed(pane).size(), 5u);
    ASSERT_EQ(Component::ObjectListComponentProbe::listed(pane).front()->name, L"Subtitle");
    const auto layout = style.getSection("Layout");
    const int title = layout.find("TitleHeaderHeight").toInt(22);
    const int row = layout.find("ListItemHeight").toInt(20) + 2;
    const wchar_t* const tips[] = {
        L"Layer1 : 円",
        L"背景 : 円",
        L"Layer4 : 画像ファイル",
        L"Layer5 : 音声ファイル",
        L"Layer7 : 円",
    };
    for (size_t i = 0; i < std::size(tips); ++i) {
        SCOPED_TRACE(i);
        const int x = pane.rectangle.x + row + 10;
        const int y = pane.rectangle.y + title + static_cast<int>(i) * row + row / 2;
        send(Kind::mouseMove, x, y);
        send(Kind::hover, x, y);
        EXPECT_NE(TestSupport::shownToolTip(), nullptr);
        EXPECT_EQ(Platform::Gui::ToolTipWindow::text(), tips[i]);
    }
    send(Kind::mouseMove, pane.rectangle.x + row + 10, pane.rectangle.y + title + row / 2 + 1);
    EXPECT_EQ(TestSupport::shownToolTip(), nullptr) << "the tip goes at the next move";
}

// The layer setting pane's padlock stands at the right end of its title bar, left of the
// close button. It shows the target layer's lock (the white closed padlock when locked,
// the grey open one when not), names itself on hover, and a click locks the cursor
// layer as one undo step.
TEST_F(Pane, LayerSettingPadlockShowsAndTogglesTheLock)
{
    windowService->mainWindow().show(false);
    // Closing an edit section tells the process's event service, which in the program is
    // the one the panes listen on.
    System::Singleton<Event::EventService>::Hold processEvents;
    processEvents->layerChanged.add(this, [this] { events.layerChanged.notify(); });
    Component::LayerSettingComponent pane(*windowService, *service, style, store);
    windowService->updateLayout();
    pane.refreshTarget(true);
    ASSERT_EQ(titleOf(pane), L"Layer1");
    auto& layer = *scene().getLayerSlot(0).layer;
    ASSERT_EQ(layer.lock, 0);
    const int h = style.getSection("Layout").find("SettingItemHeight").toInt();
    const int size = h - 4;
    const int left = pane.rectangle.x + pane.rectangle.w - 2 * h;
    const int top = pane.rectangle.y + 2;
    auto& widget = *static_cast<QWidget*>(windowService->mainWindow().nativeHandle());
    // Pixels of the padlock's square near the closed padlock's white.
    auto whitePixels = [&] {
        pane.procPaint();
        int x = left;
        int y = top;
        windowService->mainWindow().clientToScreen(x, y);
        const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint origin = widget.mapFromGlobal(QPoint(x, y));
        int count = 0;
        for (int dy = 0; dy < size; ++dy)
            for (int dx = 0; dx < size; ++dx) {
                const QRgb p = shown.pixel(origin.x() + dx, origin.y() + dy);
                count += qRed(p) > 0xc0 && qGreen(p) > 0xc0 && qBlue(p) > 0xc0;
            }
        return count;
    };
    EXPECT_EQ(whitePixels(), 0) << "the open padlock of an unlocked layer";
    {
        // Two rows in the background's colour part the title bar from the rows below it.
        int x = pane.rectangle.x + pane.rectangle.w / 2;
        int y = pane.rectangle.y;
        windowService->mainWindow().clientToScreen(x, y);
        const QImage shown = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint middle = widget.mapFromGlobal(QPoint(x, y));
        auto& brushes = windowService->brushes();
        const QRgb background = brushes.get(Window::StyleBrushList::Background).argb() | 0xFF000000u;
        const QRgb grouping = brushes.get(Window::StyleBrushList::Grouping).argb() | 0xFF000000u;
        ASSERT_NE(background, grouping);
        for (const int row : { h, h + 1 })
            EXPECT_EQ(shown.pixel(middle.x(), middle.y() + row), background) << "separator row " << row;
        EXPECT_EQ(shown.pixel(middle.x(), middle.y() + h + 2), grouping) << "the rows' area below it";
    }

    const int x = left + size / 2;
    const int y = top + size / 2;
    send(Kind::mouseMove, x, y);
    send(Kind::hover, x, y);
    EXPECT_EQ(Platform::Gui::ToolTipWindow::text(), L"レイヤーのロック");

    const std::string before = serialise();
    send(Kind::leftDown, x, y);
    send(Kind::leftUp, x, y);
    EXPECT_EQ(layer.lock, 1);
    EXPECT_GT(whitePixels(), size) << "the closed padlock of a locked layer";
    expectOneUndoStep(before, serialise());
    undo->undo(*service);
    EXPECT_EQ(layer.lock, 0);
    EXPECT_EQ(whitePixels(), 0) << "undone, the padlock opens again";

    // The cursor layer is locked, not the target (the pane keeps its layer).
    paneView().setCurrentLayer(2);
    send(Kind::mouseMove, x, y);
    send(Kind::leftDown, x, y);
    send(Kind::leftUp, x, y);
    EXPECT_EQ(scene().getLayerSlot(2).layer->lock, 1);
    EXPECT_EQ(layer.lock, 0);
    EXPECT_EQ(whitePixels(), 0) << "the padlock shows the target layer, still unlocked";
}

// More entries than the pane holds: the wheel, the scroll bar's thumb and a right-button
// drag each bring the last entry into view, and a click there focuses its object. While
// the entries fit there is no bar: the wheel moves nothing and the right edge is the
// entries' show/enable check.
TEST_F(Pane, ObjectListScrollsToEntriesBelowThePane)
{
    const auto layout = style.getSection("Layout");
    const int title = layout.find("TitleHeaderHeight").toInt(22);
    const int bar = layout.find("ScrollBarSize").toInt(20);
    const int row = layout.find("ListItemHeight").toInt(20) + 2;
    struct Geometry {
        int x, right, top, bottom;
    };
    auto geometry = [&](const Component::ObjectListComponent& pane) {
        const auto& r = pane.rectangle;
        return Geometry { r.x + row + 10, r.x + r.w, r.y + title, r.y + r.h };
    };
    auto click = [&](int x, int y) {
        send(Kind::mouseMove, x, y);
        send(Kind::leftDown, x, y);
        send(Kind::leftUp, x, y);
    };
    auto focusedLayer = [&] { return scene().focusObject ? scene().focusObject->layer : -1; };

    {
        Component::ObjectListComponent pane(*windowService, *service, style, store);
        windowService->updateLayout();
        pane.rebuildList();
        ASSERT_EQ(Component::ObjectListComponentProbe::listed(pane).size(), 5u);
        const Geometry g = geometry(pane);
        ASSERT_GT(g.bottom - g.top, 5 * row);
        for (int i = 0; i < 5; ++i)
            send(Kind::wheel, g.x, g.top + row / 2, -120);
        click(g.x, g.top + row / 2);
        EXPECT_EQ(focusedLayer(), Component::ObjectListComponentProbe::listed(pane).front()->layer)
            << "entries that fit do not scroll";
        const auto& first = *Component::ObjectListComponentProbe::listed(pane).front()->effects.front();
        const int disabled = first.disable;
        click(g.right - bar / 2, g.top + row / 2);
        EXPECT_NE(first.disable, disabled) << "the check sits at the right edge, no bar beside it";
    }

    ASSERT_TRUE(service->loadProject(
        System::toWide(std::string(VETREL2_FIXTURES) + "/timeline/forty-layers.vtp2"), false, false, false));
    struct Case {
        const char* what;
        std::function<void(const Geometry&)> scroll;
    };
    const Case cases[] = {
        { "the wheel",
            [&](const Geometry& g) {
                for (int i = 0; i < 40; ++i)
                    send(Kind::wheel, g.x, g.top + row, -120);
            } },
        { "the thumb dragged down",
            [&](const Geometry& g) {
                const int x = g.right - bar / 2;
                send(Kind::mouseMove, x, g.top + bar + 4);
                send(Kind::leftDown, x, g.top + bar + 4);
                send(Kind::mouseMove, x, g.top + bar + 40);
                send(Kind::mouseMove, x, g.bottom + 400);
                send(Kind::leftUp, x, g.bottom + 400);
            } },
        { "a right-button drag upwards",
            [&](const Geometry& g) {
                send(Kind::mouseMove, g.x, g.bottom - 4);
                send(Kind::rightDown, g.x, g.bottom - 4);
                send(Kind::mouseMove, g.x, g.bottom - 40);
                send(Kind::mouseMove, g.x, g.top - 2000);
                send(Kind::rightUp, g.x, g.top - 2000);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Component::ObjectListComponent pane(*windowService, *service, style, store);
        windowService->updateLayout();
        pane.rebuildList();
        ASSERT_EQ(Component::ObjectListComponentProbe::listed(pane).size(), 40u);
        const Geometry g = geometry(pane);
        ASSERT_LT(g.bottom - g.top, 40 * row) << "the entries overflow the pane";
        click(g.x, g.bottom - 3);
        ASSERT_NE(focusedLayer(), 39) << "the last entry starts out of view";
        c.scroll(g);
        click(g.x, g.bottom - 3);
        EXPECT_EQ(focusedLayer(), 39);
    }
}

// The tempo grid dialog of the options menu: a value out of range keeps it open; OK
// stores the values in the scene and as the new-scene defaults without an undo step;
// Esc changes nothing.
TEST_F(Pane, TempoDialogStoresItsValuesOnOkOnly)
{
    auto fill = [](QWidget& dialog, const std::vector<QString>& texts) {
        auto edits = dialog.findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            edits[int(i)]->selectAll();
            QTest::keyClicks(edits[int(i)], texts[i]);
        }
    };
    auto ok = [](QWidget& dialog) {
        auto* button = dialog.findChild<QPushButton*>(QString::number(Dialog::DialogTemplate::okId));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    const size_t steps = undoSteps();
    const std::string before = serialise();
    const float bpm = scene().tempoBeatPerMinute;
    const int beats = scene().tempoBeatTime;
    const float offset = scene().tempoOffsetTime;
    int refreshes = 0;
    // Closing an edit section tells the process's event service.
    System::Singleton<Event::EventService>::Hold processEvents;
    processEvents->sceneSettings.add(this, [&](int index) {
        EXPECT_EQ(index, scene().id);
        ++refreshes;
    });

    struct Case {
        const char* what;
        std::vector<QString> texts;
    };
    // Every refused entry: the dialog stays up, then Esc leaves the scene as it was.
    for (const Case& c :
        { Case { "tempo below 1", { "0.5", "4", "0" } }, Case { "too many beats", { "90", "101", "0" } },
            Case { "offset beyond an hour", { "90", "3", "-3600.5" } }, Case { "no number", { "fast", "3", "0" } } }) {
        SCOPED_TRACE(c.what);
        bool stayed = false;
        QTimer::singleShot(0, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            ASSERT_NE(shown, nullptr);
            fill(*shown, c.texts);
            ok(*shown);
            stayed = shown->isVisible();
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        timeline->openTempoDialog();
        EXPECT_TRUE(stayed);
        EXPECT_EQ(serialise(), before);
        EXPECT_EQ(scene().tempoBeatPerMinute, bpm);
        EXPECT_EQ(scene().tempoBeatTime, beats);
        EXPECT_EQ(scene().tempoOffsetTime, offset);
    }
    EXPECT_EQ(refreshes, 0);

    QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        fill(*shown, { "90", "3", "-1.5" });
        ok(*shown);
    });
    timeline->openTempoDialog();
    EXPECT_FLOAT_EQ(scene().tempoBeatPerMinute, 90.0f);
    EXPECT_EQ(scene().tempoBeatTime, 3);
    EXPECT_FLOAT_EQ(scene().tempoOffsetTime, -1.5f);
    auto& defaults = System::Singleton<Setting::SettingService>::getInstance();
    EXPECT_FLOAT_EQ(defaults.tempoBeatPerMinute, 90.0f);
    EXPECT_EQ(int(defaults.tempoBeatTime), 3);
    EXPECT_FLOAT_EQ(defaults.tempoOffsetTime, -1.5f);
    EXPECT_EQ(refreshes, 1) << "the scene's listeners hear of it";
    EXPECT_EQ(undoSteps(), steps) << "no undo step";
}

} // namespace
