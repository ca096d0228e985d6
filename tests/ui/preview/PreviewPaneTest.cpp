// The preview panes with the real render workers offscreen: a still frame appears and
// matches the expected picture, a glow on a transparent frame shows as light, replies are
// posted (never sent) to the main thread, the two panes keep their own audio requests,
// the seek bar follows a press and its drag, and playback advances and stops.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/QTest>

#include <array>
#include <chrono>
#include <cmath>
#include <future>
#include <vector>

#include "PreviewProject.h"
#include "support/GuiApplication.h"

#include "builtin/EditCommandSupport.h"
#include "builtin/blur/GlowFilter.h"
#include "builtin/control/CameraControl.h"
#include "builtin/control/GroupControl.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "media/AudioBuffer.h"
#include "media/MediaGpuFixture.h"
#include "media/RenderBuffer.h"
#include "media/XAudio2Service.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/Surface.h"
#include "render/MoviePlayerService.h"
#include "render/RenderVideoPlayback.h"
#include "support/AudioDriver.h"
#include "support/ImageCheck.h"
#include "support/MenuAnswer.h"
#include "ui/preview/PreviewEditComponent.h"
#include "ui/preview/PreviewPaneParts.h"
#include "ui/preview/PreviewWidget.h"
#include "ui/preview/PreviewWidgetProbe.h"
#include "window/WidgetPane.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/ScrollBarControl.h"
#include <QApplication>
#include <QContextMenuEvent>

namespace {

[[maybe_unused]] auto* const widgetEnvironment
    = testing::AddGlobalTestEnvironment(new TestSupport::QtApplicationEnvironment<QApplication>);

using Component::PreviewEditComponent;
using Control::ScrollBarControl;
using TestSupport::Rgba;

constexpr int W = 64;
constexpr int H = 48;
constexpr std::chrono::milliseconds waitTime { 60000 };

// The picture a pane shows, as floats.
TestSupport::Image shownPicture(PreviewEditComponent& pane)
{
    Media::LockedImage& image = pane.frameImage();
    std::lock_guard lock(image.mutex);
    TestSupport::Image picture;
    picture.width = image.image.width;
    picture.height = image.image.height;
    for (uint32_t y = 0; y < picture.height; ++y) {
        const uint8_t* row = image.image.pixels.data() + size_t(y) * image.image.pitch;
        for (uint32_t x = 0; x < picture.width; ++x)
            picture.pixels.push_back(
                { row[x * 4] / 255.0f, row[x * 4 + 1] / 255.0f, row[x * 4 + 2] / 255.0f, row[x * 4 + 3] / 255.0f });
    }
    return picture;
}

bool inBox(uint32_t x, uint32_t y, float w, float h)
{
    const float px = static_cast<float>(x) + 0.5f - W / 2.0f, py = static_cast<float>(y) + 0.5f - H / 2.0f;
    return std::fabs(px) < w / 2 && std::fabs(py) < h / 2;
}

// Layer 1's green square over layer 0's red one, centred, on a transparent frame.
Rgba layeredSquares(uint32_t x, uint32_t y)
{
    if (inBox(x, y, 16, 16))
        return { 0, 1, 0, 1 };
    return inBox(x, y, 32, 32) ? Rgba { 1, 0, 0, 1 } : Rgba { 0, 0, 0, 0 };
}

class PreviewPaneTest : public MediaTest::MediaGpuFixture {
protected:
    // Runs the main loop until done holds after a frame or levels reached a pane; false
    // when it does not within the time-out. The loop is left at once (a posted quit left
    // over from a second check would end the next run).
    bool runUntil(const std::function<bool()>& done)
    {
        if (done())
            return true;
        auto& events = *project->events;
        auto check = [&done] {
            if (done())
                QCoreApplication::exit(0);
        };
        events.frameReady.add(this, [check](int, int) { check(); });
        events.levelReady.add(this, [check](int, int) { check(); });
        const bool quit = TestSupport::mainLoopQuitWithin(waitTime);
        events.frameReady.remove(this);
        events.levelReady.remove(this);
        return quit && done();
    }
    // The pane with a real player, on SDL's dummy sound driver.
    struct PlayingPane {
        explicit PlayingPane(PreviewTest::PreviewProject& project)
            : playback(project.video())
            , player(project.edit(), playback, project.audio(), sound, {})
            , pane([&] {
                auto services = project.services();
                services.player = &player;
                return services;
            }())
        {
        }
        TestSupport::AudioDriver driver { "dummy" };
        Media::XAudio2Service sound;
        Render::RenderVideoPlayback playback;
        Render::MoviePlayerService player;
        PreviewEditComponent pane;
    };

    void SetUp() override
    {
        MediaTest::MediaGpuFixture::SetUp();
        if (IsSkipped())
            return;
        project = std::make_unique<PreviewTest::PreviewProject>(W, H);
        red = project->addImage(0, 0, 90, project->solidImage("red", 32, 32, 255, 0, 0));
        project->addImage(1, 0, 90, project->solidImage("green", 16, 16, 0, 255, 0));
    }
    void TearDown() override
    {
        project.reset();
        // What the workers posted before they stopped (a frame of the last edit) is
        // delivered now, to no pane, rather than to the next test's pane, which would take
        // a stale frame for its own.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        MediaTest::MediaGpuFixture::TearDown();
    }

    std::unique_ptr<PreviewTest::PreviewProject> project;
    std::shared_ptr<Edit::Object> red;
};

TEST_F(PreviewPaneTest, ACursorMoveShowsTheRenderedFrameWithItsAnchorsConvertedOnce)
{
    PreviewEditComponent pane(project->services());
    Component::PreviewWidget window(pane);
    window.widget()->resize(320, 240);
    window.widget()->show();

    project->edit().setCurrentFrame(5);
    ASSERT_TRUE(runUntil([&] { return pane.shownFrame() == 5; }));
    EXPECT_TRUE(TestSupport::imageMatches("preview-still", shownPicture(pane), layeredSquares, 0.02f));

    // The anchors of the frame came with it, each naming its object.
    const auto& items = pane.anchors().anchorList().items();
    ASSERT_FALSE(items.empty());
    for (const auto& item : items) {
        if (item.effect) {
            EXPECT_TRUE(item.object) << "kind " << item.kind;
        }
    }

    window.widget()->grab();
    window.widget()->grab();
    EXPECT_EQ(Component::PreviewWidgetProbe::convertedPictures(window), 1) << "one conversion per frame, not per paint";
    EXPECT_EQ(pane.navigation()->counterValue(), 5.0 / 30) << "the time counter";
}

// A pane beside the preview that takes the wheels it gets.
class WheelTaker : public QWidget {
public:
    using QWidget::QWidget;
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheels;
        event->accept();
    }
};

TEST_F(PreviewPaneTest, AWheelMovesThePlayheadOnlyOverThePictureAndAPaneBesideItGetsItsOwn)
{
    PreviewEditComponent pane(project->services());
    QWidget top;
    top.resize(480, 240);
    Component::PreviewWidget window(pane, &top);
    window.widget()->setGeometry(0, 0, 320, 240);
    WheelTaker beside(&top);
    beside.setGeometry(320, 0, 160, 240);
    top.show();
    project->edit().setCurrentFrame(5);

    // Through a touchpad's scroll the toolkit hands every wheel to the widget the scroll
    // began on, the preview, wherever the pointer has gone since.
    struct Case {
        const char* pointer;
        QPoint at; // in the preview's (and the window's) coordinates
        int frame;
        int besideWheels;
    };
    const Case cases[] = {
        { "over the picture", { 100, 100 }, 6, 0 },
        { "over the pane beside it", { 400, 100 }, 6, 1 },
    };
    for (const Case& c : cases) {
        QWheelEvent wheel(QPointF(c.at), QPointF(top.mapToGlobal(c.at)), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::ScrollUpdate, false);
        QCoreApplication::sendEvent(window.widget(), &wheel);
        EXPECT_EQ(pane.positionFrame(), c.frame) << c.pointer;
        EXPECT_EQ(beside.wheels, c.besideWheels) << c.pointer;
    }
}

// The pane as the program docks it: the picture widget over the toolkit's navigation bar
// in an offscreen main window 800 x 600, the mouse going the window's real input path.
struct DockedPane {
    explicit DockedPane(PreviewEditComponent& pane)
        : picture(pane)
    {
        style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
        store.getValue("Window", "w").text = "800";
        store.getValue("Window", "h").text = "600";
        Window::WindowMouseService::instance().reset();
        service = std::make_unique<Window::WindowService>(store, style);
        service->mainWindow().show(false);
        docked = std::make_unique<Window::WidgetPane>(*service, L"Preview", "Window.preview",
            Window::WindowClient::Placement { 0, 0, 1, 1, Window::DockedPane::centre, true },
            Window::WindowClient::floatable, picture.widget());
        Component::addPreviewPaneParts(*docked, pane);
        service->updateLayout();
    }
    ~DockedPane()
    {
        docked.reset();
        service.reset();
        Window::WindowMouseService::instance().reset();
    }
    // The bar: the pane's bottom 32 pixels, in the window's client coordinates.
    Window::MouseRect bar() const
    {
        const Window::MouseRect& r = docked->rectangle;
        return { r.x, r.y + r.h - 32, r.w, 32 };
    }
    // A mouse event at x, y of the window's client area; held: the buttons down after it.
    void mouse(QEvent::Type type, Qt::MouseButton button, int x, int y, Qt::MouseButtons held)
    {
        int sx = x, sy = y;
        service->mainWindow().clientToScreen(sx, sy);
        auto* surface = static_cast<QWidget*>(service->mainWindow().nativeHandle());
        const QPointF at = surface->mapFromGlobal(QPointF(sx, sy));
        QMouseEvent event(type, at, QPointF(sx, sy), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &event);
    }
    void click(Qt::MouseButton button, int x, int y)
    {
        mouse(QEvent::MouseMove, Qt::NoButton, x, y, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, button, x, y, button);
        mouse(QEvent::MouseButtonRelease, button, x, y, Qt::NoButton);
    }

    System::IniFile style;
    System::IniFile store;
    Component::PreviewWidget picture;
    std::unique_ptr<Window::WindowService> service;
    std::unique_ptr<Window::WidgetPane> docked;
};

// The seek bar of the navigation bar under the picture, as a user presses and drags it: the
// press moves the cursor to the frame under the pointer, the same drag goes on from there
// (also off the bar), past either end the cursor stays on the scene's first or last frame,
// and the release ends it. The bar's buttons step the cursor and grey at the scene's ends.
TEST_F(PreviewPaneTest, TheSeekBarMovesTheCursorWherePressedAndDraggedUntilTheRelease)
{
    PreviewEditComponent pane(project->services());
    DockedPane window(pane);
    ASSERT_EQ(pane.navigation()->seekBar().maximum, 90);
    const Window::MouseRect bar = window.bar();
    ASSERT_GT(bar.w, 500);
    // With eight buttons and the two small ones at its right, the seek bar ends 250 pixels
    // from the bar's right edge; the buttons start 6 pixels later, 26 pixels apart.
    const int y = bar.y + 16;
    const int end = bar.x + bar.w - 250;
    const int press = end - 100;
    window.mouse(QEvent::MouseMove, Qt::NoButton, press, y, Qt::NoButton);
    window.mouse(QEvent::MouseButtonPress, Qt::LeftButton, press, y, Qt::LeftButton);
    const int pressed = project->scene().cursorFrame;
    EXPECT_GT(pressed, 0);
    EXPECT_LT(pressed, 90);
    struct Step {
        const char* pointer;
        int x;
        int frame; // -1: between the first and the pressed frame
    };
    const Step steps[] = {
        { "at the end of the bar", end, 90 },
        { "past the end, over the buttons", end + 200, 90 },
        { "back left of the press", press - 50, -1 },
        { "past the start, off the bar", 0, 0 },
        { "back at the press", press, pressed },
    };
    for (const Step& step : steps) {
        window.mouse(QEvent::MouseMove, Qt::NoButton, step.x, y, Qt::LeftButton);
        const int frame = project->scene().cursorFrame;
        if (step.frame >= 0) {
            EXPECT_EQ(frame, step.frame) << step.pointer;
        } else {
            EXPECT_GT(frame, 0) << step.pointer;
            EXPECT_LT(frame, pressed) << step.pointer;
        }
    }
    window.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, press, y, Qt::NoButton);
    window.mouse(QEvent::MouseMove, Qt::NoButton, 0, y, Qt::NoButton);
    EXPECT_EQ(project->scene().cursorFrame, pressed) << "a move after the release seeks nothing";

    auto button = [&](int i) { return end + 6 + i * 26 + 10; };
    window.click(Qt::LeftButton, button(Component::PlayerNavigateControl::nextFrame), y);
    EXPECT_EQ(project->scene().cursorFrame, pressed + 1);
    window.click(Qt::LeftButton, button(Component::PlayerNavigateControl::previousFrame), y);
    window.click(Qt::LeftButton, button(Component::PlayerNavigateControl::previousFrame), y);
    EXPECT_EQ(project->scene().cursorFrame, pressed - 1);
    project->edit().setCurrentFrame(90);
    window.click(Qt::LeftButton, button(Component::PlayerNavigateControl::nextFrame), y);
    EXPECT_EQ(project->scene().cursorFrame, 90);
    EXPECT_FALSE(pane.navigation()->enabled(Component::PlayerNavigateControl::nextFrame));
}

// A picture zoomed past the view scrolls. When the pane is made smaller, the picture
// point at the view's centre stays there, and panning still reaches the picture's far
// edges: the scroll ranges take the new view size.
TEST_F(PreviewPaneTest, AZoomedViewMadeSmallerKeepsItsCentreAndReachesThePicturesEdges)
{
    PreviewEditComponent pane(project->services());
    Component::PreviewWidget window(pane);
    QWidget& widget = *window.widget();
    widget.resize(424, 300); // a 400 × 300 view beside the level meter
    widget.show();
    project->edit().setCurrentFrame(5);
    ASSERT_TRUE(runUntil([&] { return pane.shownFrame() == 5; }));
    auto& view = pane.view();
    view.zoom = 1000; // the 64 × 48 picture at 640 × 480
    widget.grab();
    ASSERT_TRUE(view.scrollMode());
    view.scrollTo(view.horizontal().viewStart + 100, view.vertical().viewStart - 50);
    // The picture point at the middle of the video view, in the picture's pixels.
    auto centrePoint = [&] {
        const Preview::FrameRect frame = view.getFrameRect();
        return std::pair { (view.videoWidth() / 2.0f - frame.left) / 10, (view.videoHeight() / 2.0f - frame.top) / 10 };
    };
    const auto before = centrePoint();

    widget.resize(224, 200); // a 200 × 200 view
    widget.grab();
    const auto after = centrePoint();
    EXPECT_NEAR(after.first, before.first, 0.2f) << "the same picture point in the middle";
    EXPECT_NEAR(after.second, before.second, 0.2f);

    view.scrollTo(100000, 100000);
    widget.grab();
    const Preview::FrameRect frame = view.getFrameRect();
    EXPECT_FLOAT_EQ(frame.right, static_cast<float>(view.videoWidth())) << "panned right: the picture's right edge";
    EXPECT_FLOAT_EQ(frame.bottom, static_cast<float>(view.videoHeight())) << "panned down: its bottom edge";
}

// A picture zoomed past its view gets the pane's scroll bars below and right of the view,
// drawn by the window through holes the picture widget leaves: a click on a bar's arrow
// scrolls the picture. Back at fit the bars go and the widget is whole again.
TEST_F(PreviewPaneTest, AZoomedPictureScrollsByThePanesScrollBars)
{
    PreviewEditComponent pane(project->services());
    DockedPane window(pane);
    QWidget& widget = *window.picture.widget();
    project->edit().setCurrentFrame(5);
    ASSERT_TRUE(runUntil([&] { return pane.shownFrame() == 5; }));
    auto settle = [&] {
        widget.repaint();
        QCoreApplication::processEvents();
    };
    auto& view = pane.view();
    pane.setDisplayZoom(2000); // the 64 × 48 picture at 1280 × 960
    settle();
    ASSERT_TRUE(view.scrollMode());
    EXPECT_FALSE(widget.mask().isEmpty()) << "holes for the bars";
    const Window::MouseRect& place = window.docked->rectangle;
    const int s = view.scrollBarSize();
    struct Arrow {
        const char* bar;
        int x, y;
        const ScrollBarControl& range;
    };
    for (const Arrow& arrow : { Arrow { "the horizontal bar's right arrow", place.x + view.videoWidth() - s / 2,
                                    place.y + view.videoHeight() + s / 2, view.horizontal() },
             Arrow { "the vertical bar's lower arrow", place.x + view.videoWidth() + s / 2,
                 place.y + view.videoHeight() - s / 2, view.vertical() } }) {
        const int before = arrow.range.viewStart;
        window.click(Qt::LeftButton, arrow.x, arrow.y);
        settle();
        EXPECT_GT(arrow.range.viewStart, before) << arrow.bar;
    }

    pane.setDisplayZoom(0);
    settle();
    EXPECT_FALSE(view.scrollMode());
    EXPECT_TRUE(widget.mask().isEmpty()) << "the widget shows whole at fit";
}

// The bar's zoom button as a user works it: a drag up zooms in from the fit, a right drag
// pans the zoomed picture with the pointer (and opens no menu), and a right click offers the
// zooms of system.conf.
TEST_F(PreviewPaneTest, TheZoomButtonZoomsPansAndOffersTheZooms)
{
    System::IniFile conf;
    conf.loadFile(System::toWide(VETREL2_DATA "/system.conf"));
    auto services = project->services();
    services.systemConf = &conf;
    PreviewEditComponent pane(services);
    DockedPane window(pane);
    QWidget& widget = *window.picture.widget();
    project->edit().setCurrentFrame(5);
    ASSERT_TRUE(runUntil([&] { return pane.shownFrame() == 5; }));
    widget.repaint();
    auto& view = pane.view();
    const int fit = view.fitZoomPercent();
    ASSERT_GT(fit, 0);
    // The zoom button: the second small button at the bar's right end, 12 pixels wide.
    const Window::MouseRect bar = window.bar();
    const int x = bar.x + bar.w - 12;
    const int y = bar.y + 16;
    auto drag = [&](Qt::MouseButton button, int dx, int dy) {
        window.mouse(QEvent::MouseMove, Qt::NoButton, x, y, Qt::NoButton);
        window.mouse(QEvent::MouseButtonPress, button, x, y, button);
        window.mouse(QEvent::MouseMove, Qt::NoButton, x + dx / 2, y + dy / 2, button);
        window.mouse(QEvent::MouseMove, Qt::NoButton, x + dx, y + dy, button);
        window.mouse(QEvent::MouseButtonRelease, button, x + dx, y + dy, Qt::NoButton);
    };
    drag(Qt::LeftButton, 0, -200);
    EXPECT_EQ(view.zoom, static_cast<int>(std::lround(std::pow(1.01, 100) * fit))) << "upward is larger";
    widget.repaint();
    ASSERT_TRUE(view.scrollMode());

    const int start = view.horizontal().viewStart;
    const auto menu = SettingPaneTest::answerMenu([&] { drag(Qt::RightButton, -30, 0); });
    EXPECT_EQ(view.horizontal().viewStart, start + 30) << "the picture follows the pointer";
    EXPECT_TRUE(menu.empty()) << "a right drag opens no menu";

    const auto zooms = SettingPaneTest::answerMenu([&] { window.click(Qt::RightButton, x, y); }, L"100%");
    ASSERT_FALSE(zooms.empty());
    EXPECT_EQ(zooms.front(), L"WindowSize");
    EXPECT_EQ(view.zoom, 100);
}

// The scene preview's title bar above its picture: a click on it offers the scenes with the
// shown one checked, and its close button hides the pane.
TEST_F(PreviewPaneTest, TheScenePreviewsTitleBarOffersTheScenesAndClosesThePane)
{
    PreviewEditComponent scene(project->services(), PreviewEditComponent::scenePreview);
    DockedPane window(scene);
    scene.refresh();
    const Window::MouseRect& place = window.docked->rectangle;
    const int y = place.y + 10;
    const auto scenes = SettingPaneTest::answerMenu([&] { window.click(Qt::LeftButton, place.x + 60, y); });
    ASSERT_EQ(scenes.size(), project->edit().project.getSceneList().size());
    EXPECT_EQ(scenes.front(), project->scene().name);

    window.click(Qt::LeftButton, place.x + place.w - 10, y);
    EXPECT_TRUE(window.docked->isHidden());
}

// A right click on the bar's volume button offers the volume in tens, and the one chosen
// becomes the playback volume; a right click elsewhere on the bar offers the playback menu.
TEST_F(PreviewPaneTest, TheVolumeButtonsMenuSetsThePlaybackVolume)
{
    PlayingPane playing(*project);
    DockedPane window(playing.pane);
    const Window::MouseRect bar = window.bar();
    // The volume button is the first of the two small buttons at the bar's right end.
    const int y = bar.y + 16;
    playing.player.volume = 100;
    const auto volumes
        = SettingPaneTest::answerMenu([&] { window.click(Qt::RightButton, bar.x + bar.w - 30, y); }, L"30%");
    EXPECT_EQ(volumes,
        (std::vector<std::wstring> {
            L"0%", L"10%", L"20%", L"30%", L"40%", L"50%", L"60%", L"70%", L"80%", L"90%", L"100%" }));
    EXPECT_EQ(playing.player.volume.get(), 30);

    const auto playback = SettingPaneTest::answerMenu([&] { window.click(Qt::RightButton, bar.x + 20, y); });
    ASSERT_FALSE(playback.empty());
    EXPECT_EQ(playback.front(), L"再生") << "the counter offers the playback menu";
    EXPECT_EQ(playing.player.volume.get(), 30);
}

// A glow adds light where the frame is transparent: colours above their alpha, which the
// picture must not hand to the toolkit as they are (its premultiplied blending would wrap
// them round to near black over the pane). Around a white square under a glow, on the
// project's transparent frame, the shown pane is nowhere darker than the pane beneath
// the picture, and the glow lights it.
TEST_F(PreviewPaneTest, AGlowOnATransparentFrameShowsLightNotDarkness)
{
    {
        Edit::UpdateSection section(project->edit());
        project->scene().clearAll();
    }
    auto square = project->addImage(0, 0, 90, project->solidImage("white", 16, 16, 255, 255, 255));
    {
        Edit::UpdateSection section(project->edit());
        auto glow = std::make_shared<Effect::GlowFilter>();
        glow->createCommonResource();
        Edit::EffectManager::resizeItemValues(*glow, square->sectionCount());
        glow->spread.setValue(12, 0);
        glow->softness.setValue(0, 0);
        square->effects.push_back(glow);
    }
    PreviewEditComponent pane(project->services());
    Component::PreviewWidget window(pane);
    window.widget()->resize(W * 3, H * 3 + 60);
    window.widget()->show();
    project->edit().setCurrentFrame(3);
    ASSERT_TRUE(runUntil([&] { return pane.shownFrame() == 3; }));

    const QImage shown = window.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb under = QColor(16, 16, 16).rgb();
    int darker = 0, lit = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            if (qGray(p) > 200)
                ++lit;
            if (shown.pixel(x, y) != under && qRed(p) < qRed(under) && qGreen(p) < qGreen(under))
                ++darker;
        }
    EXPECT_EQ(darker, 0) << "pixels darker than the pane beneath the picture";
    EXPECT_GT(lit, 16 * 16) << "the square and its glow show";
}

TEST_F(PreviewPaneTest, TheContextMenuFollowsTheSelectionAndFlipsTheOptions)
{
    PreviewEditComponent pane(project->services());
    auto find = [](const std::vector<Component::PreviewMenuEntry>& menu, const std::wstring& label) {
        for (const auto& entry : menu)
            if (entry.label == label)
                return entry;
        return Component::PreviewMenuEntry {};
    };
    auto menu = pane.contextMenu(-100, -100, false, L"0,50,100");
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu[0].label, L"貼り付け");
    EXPECT_TRUE(menu[0].grayed) << "the object clipboard is empty";
    EXPECT_TRUE(find(menu, L"中間点を追加").label.empty()) << "no mid-point items without a selection";
    const auto zoom = find(menu, L"拡大表示");
    ASSERT_EQ(zoom.children.size(), 3u);
    EXPECT_TRUE(zoom.children[0].checked) << "the fit size is the current zoom";

    project->edit().setCurrentFrame(5);
    ASSERT_TRUE(runUntil([&] { return pane.shownFrame() == 5; }));
    project->scene().selection.objects.push_back(red);
    menu = pane.contextMenu(-100, -100, false, L"");
    EXPECT_FALSE(find(menu, L"中間点を追加").grayed) << "frame 5 lies inside the object's section";
    EXPECT_TRUE(find(menu, L"中間点を削除").grayed) << "no boundary at frame 5";
    EXPECT_TRUE(find(menu, L"拡大表示").grayed) << "no zoom choices";

    const bool snap = project->edit().anchorObjectMoveSnap.get() != 0;
    auto options = find(menu, L"オプション").children;
    const auto flip = find(options, L"オブジェクトのスナップ(プレビュー)");
    EXPECT_EQ(flip.checked, snap);
    flip.action();
    EXPECT_EQ(project->edit().anchorObjectMoveSnap.get() != 0, !snap);
}

TEST_F(PreviewPaneTest, AHiddenPaneRequestsNothingAndShowingItRequestsTheCursorFrame)
{
    PreviewEditComponent pane(project->services());
    pane.setVisible(false);
    project->edit().setCurrentFrame(7);
    pane.setVisible(true);
    ASSERT_TRUE(runUntil([&] { return pane.shownFrame() == 7; }));
}

TEST_F(PreviewPaneTest, TheVideoReplyReturnsWhileTheMainThreadIsBusy)
{
    // The main thread does not run its loop until the reply has returned: a reply that
    // waited for the main thread would never return.
    PreviewEditComponent pane(project->services());
    std::promise<void> returned;
    auto done = returned.get_future();
    project->video().requestRenderingFrame(Render::RenderTaskType::mainPreview, 0, 3,
        [&](int frame, Media::RenderBuffer& buffer, Anchor::AnchorSink* anchors) {
            pane.onVideo(frame, buffer, anchors);
            returned.set_value();
        });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    ASSERT_TRUE(runUntil([&] { return pane.shownFrame() == 3; }));
}

TEST_F(PreviewPaneTest, TheImageCopyIsPostedWhileTheMainThreadIsBusy)
{
    PreviewEditComponent pane(project->services());
    project->edit().setCurrentFrame(5);
    pane.copyFrameToClipboard(true);
    // Requests run in order: this one is delivered only after the copy's reply returned,
    // which it would not while waiting for the blocked main thread.
    std::promise<void> after;
    auto done = after.get_future();
    project->video().requestRenderingFrame(Render::RenderTaskType::other, 0, 5,
        [&](int, Media::RenderBuffer&, Anchor::AnchorSink*) { after.set_value(); });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);

    bool copied = false;
    pane.clipboardCopied = [&] {
        copied = true;
        QCoreApplication::exit(0);
    };
    TestSupport::mainLoopQuitWithin(waitTime);
    ASSERT_TRUE(copied);
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_EQ(image.width(), W);
    ASSERT_EQ(image.height(), H);
    EXPECT_EQ(image.pixelColor(W / 2, H / 2), QColor(0, 255, 0)) << "the green square in the middle";
    EXPECT_EQ(image.pixelColor(W / 2 - 12, H / 2), QColor(255, 0, 0));
}

TEST_F(PreviewPaneTest, ThePanesKeepTheirOwnAudioRequests)
{
    project->addSignal(2, 0, 90);
    PreviewEditComponent preview(project->services());
    PreviewEditComponent scene(project->services(), PreviewEditComponent::scenePreview);
    scene.setScene(0);
    // Both queued behind a held walk: a request of one pane cancels none of the other's.
    RenderTest::Gate held;
    project->audio().walkingThread().post(static_cast<int>(Render::RenderTaskType::other), [&held] { held.wait(); });
    scene.requestFrame(4);
    preview.requestFrame(4);
    held.open();
    ASSERT_TRUE(runUntil([&] {
        return preview.meter().record.left[0] > -60 && scene.meter().record.left[0] > -60 && preview.shownFrame() == 4
            && scene.shownFrame() == 4;
    }));
    EXPECT_EQ(preview.meter().record.left[0], scene.meter().record.left[0]);
    EXPECT_EQ(scene.shownFrame(), 4);
}

TEST_F(PreviewPaneTest, TheScenePreviewKeepsItsOwnSceneAndFrame)
{
    PreviewEditComponent scene(project->services(), PreviewEditComponent::scenePreview);
    scene.setScene(7); // no such scene: back to scene 0
    EXPECT_EQ(project->edit().project.previewScene, 0);
    scene.requestFrame(1000);
    EXPECT_EQ(project->scene().previewFrame, 90) << "clamped to the scene's last frame";
    ASSERT_TRUE(runUntil([&] { return scene.shownFrame() == 90; }));
    EXPECT_EQ(project->scene().cursorFrame, 0) << "the edit cursor stays";
    EXPECT_TRUE(TestSupport::imageMatches("scene-preview", shownPicture(scene), layeredSquares, 0.02f));
    EXPECT_TRUE(scene.anchors().anchorList().empty()) << "no anchors in the scene preview";
    auto* bar = scene.sceneNavigation();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->seekBar().position, 90);
    EXPECT_EQ(bar->seekBar().maximum, 90);
    EXPECT_FALSE(bar->enabled(Component::SceneNavigateControl::nextFrame)) << "at the last frame";
    EXPECT_TRUE(bar->enabled(Component::SceneNavigateControl::previousFrame));
    EXPECT_DOUBLE_EQ(bar->counterValue(), 3.0);
    bar->click(Component::SceneNavigateControl::previousFrame);
    bar->click(Component::SceneNavigateControl::nextFrame);
    bar->seekTo(90);
    EXPECT_EQ(project->scene().previewFrame, 90);
    EXPECT_EQ(scene.navigation(), nullptr) << "the full bar is the preview's";

    scene.beginScrub();
    scene.scrub(-10);
    scene.procWheel(120);
    EXPECT_EQ(project->scene().previewFrame, 79);
    ASSERT_TRUE(runUntil([&] { return scene.shownFrame() == 79; }));

    // The scene choice lists the scenes in display order and shows the chosen one.
    {
        Edit::UpdateSection section(project->edit());
        auto other = project->edit().project.getOrCreateScene(1);
        other->name = L"other";
        other->displayOrder = 1;
        other->width = W;
        other->height = H;
    }
    auto choices = scene.sceneChoices();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_TRUE(choices[0].checked);
    EXPECT_EQ(choices[1].label, L"other");
    choices[1].action();
    EXPECT_EQ(project->edit().project.previewScene, 1);
    ASSERT_TRUE(runUntil([&] { return scene.shownFrame() == 0; }));
    EXPECT_TRUE(
        TestSupport::imageMatches("other-scene", shownPicture(scene), TestSupport::uniform({ 0, 0, 0, 0 }), 0.01f));
}

TEST_F(PreviewPaneTest, TheScenePreviewBarMenuMovesItsOwnFrameToTheTimeAsked)
{
    EditCommandTest::Dialogs dialogs;
    auto services = project->services();
    services.dialogs = &dialogs;
    PreviewEditComponent scene(services, PreviewEditComponent::scenePreview);
    scene.requestFrame(10);
    auto* bar = scene.sceneNavigation();
    ASSERT_NE(bar, nullptr);
    auto menu = bar->contextMenu();
    std::vector<std::wstring> labels;
    for (const auto& entry : menu)
        labels.push_back(entry.label);
    EXPECT_EQ(labels,
        (std::vector<std::wstring> {
            L"再生", L"一時停止", L"停止", L"", L"再生バッファの最大まで取得して再生", L"", L"指定時間に移動" }));
    EXPECT_TRUE(menu[1].grayed && menu[2].grayed) << "pause and stop while nothing plays";
    ASSERT_FALSE(menu.back().grayed);
    dialogs.frames = 45;
    menu.back().action();
    EXPECT_EQ(dialogs.initialFrames, std::vector<int32_t> { 10 }) << "asked from the shown frame";
    EXPECT_EQ(project->scene().previewFrame, 45);
    EXPECT_EQ(project->scene().cursorFrame, 0) << "the edit cursor stays";
    ASSERT_TRUE(runUntil([&] { return scene.shownFrame() == 45; }));
    EXPECT_EQ(bar->seekBar().position, 45);
    // Past the scene's end: its last frame.
    dialogs.frames = 1000;
    bar->contextMenu().back().action();
    EXPECT_EQ(project->scene().previewFrame, 90);
}

TEST_F(PreviewPaneTest, LevelsOnlyDuringPlaybackSilenceTheMeterAndSkipStillAudio)
{
    project->addSignal(2, 0, 90);
    PlayingPane playing(*project);
    auto& player = playing.player;
    auto& pane = playing.pane;
    pane.requestFrame(4);
    ASSERT_TRUE(runUntil([&] { return pane.meter().record.left[0] > -60 && pane.shownFrame() == 4; }));

    pane.setLevelMeterOnlyPlayback(true);
    EXPECT_EQ(pane.meter().record.left, (std::array<float, 4> { -60, -60, -60, -60 }));
    EXPECT_EQ(pane.meter().record.right, (std::array<float, 4> { -60, -60, -60, -60 }));
    // The next still comes without levels: the meter stays silent.
    pane.requestFrame(6);
    ASSERT_TRUE(runUntil([&] { return pane.shownFrame() == 6; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.meter().record.left[0], -60);
    pane.setLevelMeterOnlyPlayback(false);
    ASSERT_TRUE(runUntil([&] { return pane.meter().record.left[0] > -60; }));

    // The menu's meter switch hides the meter.
    EXPECT_TRUE(pane.levelMeterShown());
    for (const auto& entry : pane.contextMenu(-100, -100, false, L""))
        if (entry.label == L"音量レベルメーターの表示(プレビュー)") {
            EXPECT_TRUE(entry.checked);
            entry.action();
        }
    EXPECT_FALSE(pane.levelMeterShown());
    EXPECT_EQ(player.visibleLevelMeter.get(), 0);
}

TEST_F(PreviewPaneTest, PlaybackAdvancesFramesCounterAndMeterAndStopStopsThem)
{
    project->addSignal(2, 0, 90);
    PlayingPane playing(*project);
    auto& player = playing.player;
    auto& pane = playing.pane;
    Component::PreviewWidget window(pane);
    window.widget()->show();

    std::vector<int> frames;
    std::vector<float> peaks;
    bool stopped = false;
    float meterAtStop = 0;
    project->events->playbackChanged.add(&frames, [&](int, bool playing) {
        if (!playing)
            meterAtStop = pane.meter().record.left[0];
    });
    int framesAfterStop = 0;
    bool anchorsWhilePlaying = false;
    // The window shows the player's own picture, its pixels not copied.
    int playerPictures = 0, picturesShownAsTheyAre = 0;
    project->events->frameReady.add(&frames, [&](int, int) {
        // Playback frames only: the still shown where the pause left the cursor comes after.
        if (!player.presentedFrame())
            return;
        ++playerPictures;
        const auto shown = pane.playerPicture();
        if (shown && shown == player.presentedFrame()->picture && shown->image.pixels.size() > 0
            && Component::PreviewWidgetProbe::shownPixels(window) == shown->image.pixels.data())
            ++picturesShownAsTheyAre;
        if (stopped)
            ++framesAfterStop;
        frames.push_back(pane.shownFrame());
        peaks.push_back(pane.meter().record.left[0]);
        anchorsWhilePlaying = anchorsWhilePlaying || !pane.anchors().anchorList().empty();
    });
    player.play(Render::RenderTaskType::mainPlay, false);
    // Two seconds at 30 frames per second.
    ASSERT_TRUE(runUntil([&] { return pane.shownFrame() >= 60; }));
    player.stop(false);
    stopped = true;
    EXPECT_FALSE(player.isPlaying());
    QCoreApplication::processEvents();
    project->events->frameReady.remove(&frames);
    project->events->playbackChanged.remove(&frames);

    ASSERT_GE(frames.size(), 2u);
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_LT(frames[i - 1], frames[i]) << "frames advance in order";
    EXPECT_GT(pane.navigation()->counterValue(), 1.9) << "the time counter";
    EXPECT_TRUE(std::any_of(peaks.begin(), peaks.end(), [](float p) { return p > -60; })) << "the meter moved";
    EXPECT_EQ(framesAfterStop, 0);
    EXPECT_EQ(meterAtStop, -60) << "the meter falls back when playback ends";
    EXPECT_FALSE(anchorsWhilePlaying) << "no anchors during playback";
    EXPECT_GT(playerPictures, 0);
    EXPECT_EQ(picturesShownAsTheyAre, playerPictures);
}

// In free view the real camera is seen from the scene's own camera: its eye gets the anchors
// of a placed object, which a left drag moves like an object and a keypad command rolls.
TEST_F(PreviewPaneTest, InFreeViewTheCameraEyeIsDraggedAndRolledThroughItsAnchors)
{
    std::shared_ptr<Edit::Object> cameraObject;
    std::shared_ptr<Effect::CameraControl> camera;
    {
        Edit::UpdateSection section(project->edit());
        cameraObject = project->scene().addObject(3, 0, 90);
        camera = std::make_shared<Effect::CameraControl>();
        Edit::EffectManager::resizeItemValues(*camera, cameraObject->sectionCount());
        // The eye on the plane the scene camera sees one unit per pixel, 10 right of the centre.
        camera->x.setValue(10, 0);
        camera->z.setValue(0, 0);
        cameraObject->effects.push_back(camera);
        project->scene().updateLayer();
    }
    project->edit().commandHooks.cameraFreeView = 1;
    project->edit().anchorObjectMoveSnap = 0; // the images' edges would catch the eye
    PreviewEditComponent pane(project->services());
    project->edit().setCurrentFrame(5);
    ASSERT_TRUE(runUntil([&] { return pane.shownFrame() == 5; }));

    // The frame shown four times its size, clear of the markers' icon column at the right.
    constexpr float zoom = 4;
    Preview::AnchorControl& control = pane.anchors();
    control.setViewWidth(W * zoom);
    control.setFrameRect({ 0, 0, W * zoom, H * zoom });
    const float x = (W / 2 + 10) * zoom, y = H / 2 * zoom;
    bool eyeAnchor = false;
    for (const auto& item : control.anchorList().items())
        if (item.effect == camera && item.index == Preview::AnchorItem::objectIndex && !item.screenPoints.empty()
            && std::fabs(item.screenPoints[0].x - x) < 0.5f && std::fabs(item.screenPoints[0].y - y) < 0.5f)
            eyeAnchor = true;
    ASSERT_TRUE(eyeAnchor) << "the eye's position anchor sits where the scene camera sees the eye";

    control.procMouseMove(x, y);
    ASSERT_NE(control.hitTestAnchor(x, y), nullptr);
    ASSERT_EQ(control.hitTestAnchor(x, y)->effect, camera);
    ASSERT_EQ(control.hitTestAnchor(x, y)->index, Preview::AnchorItem::objectIndex);
    control.procLButtonDown(x, y, false, false);
    control.procDrag(static_cast<int>(6 * zoom), 0, false);
    control.sendKeyCommand(106); // keypad *: roll by the rotation step
    control.procCaptureLost();
    EXPECT_NEAR(camera->x.valueAt(0), 16, 0.05) << "the drag moved the eye with the pointer";
    EXPECT_NEAR(camera->y.valueAt(0), 0, 0.05);
    EXPECT_NEAR(camera->z.valueAt(0), 0, 0.05);
    EXPECT_NEAR(camera->roll.valueAt(0), 1, 1e-9) << "the keypad command rolled the camera";
    EXPECT_TRUE(project->undo.canUndo());
}

// A group's position handle sits where the group puts the layers it covers: at its X and
// Y from the frame's centre, not at the centre whatever its position.
TEST_F(PreviewPaneTest, AGroupsPositionAnchorSitsAtTheGroupsPosition)
{
    std::shared_ptr<Effect::GroupControl> group;
    {
        Edit::UpdateSection section(project->edit());
        auto object = project->scene().addObject(3, 0, 90);
        group = std::make_shared<Effect::GroupControl>();
        Edit::EffectManager::resizeItemValues(*group, object->sectionCount());
        object->effects.push_back(group);
        project->scene().updateLayer();
    }
    struct Case {
        double x, y;
        int frame; // each case a frame of its own, so that it is rendered anew
    };
    for (const Case c : { Case { 10, 0, 5 }, Case { -8, 6, 6 } }) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        {
            Edit::UpdateSection section(project->edit());
            group->x.setValue(c.x, 0);
            group->y.setValue(c.y, 0);
        }
        PreviewEditComponent pane(project->services());
        project->edit().setCurrentFrame(c.frame);
        ASSERT_TRUE(runUntil([&] { return pane.shownFrame() == c.frame; }));
        constexpr float zoom = 4;
        Preview::AnchorControl& control = pane.anchors();
        control.setViewWidth(W * zoom);
        control.setFrameRect({ 0, 0, W * zoom, H * zoom });
        const float x = (W / 2 + static_cast<float>(c.x)) * zoom, y = (H / 2 + static_cast<float>(c.y)) * zoom;
        std::vector<std::string> seen;
        bool placed = false;
        for (const auto& item : control.anchorList().items())
            if (item.effect == group && item.index == Preview::AnchorItem::objectIndex && !item.screenPoints.empty()) {
                seen.push_back(std::to_string(item.screenPoints[0].x) + "," + std::to_string(item.screenPoints[0].y));
                placed = placed
                    || (std::fabs(item.screenPoints[0].x - x) < 0.5f && std::fabs(item.screenPoints[0].y - y) < 0.5f);
            }
        ASSERT_TRUE(placed) << "wanted " << x << "," << y
                            << "; the group's anchors: " << ::testing::PrintToString(seen);
        // Dragged, it moves the group with the pointer.
        control.procMouseMove(x, y);
        ASSERT_NE(control.hitTestAnchor(x, y), nullptr);
        ASSERT_EQ(control.hitTestAnchor(x, y)->effect, group);
        control.procLButtonDown(x, y, false, false);
        control.procDrag(static_cast<int>(6 * zoom), 0, false);
        control.procCaptureLost();
        EXPECT_NEAR(group->x.valueAt(0), c.x + 6, 0.05);
        EXPECT_NEAR(group->y.valueAt(0), c.y, 0.05);
    }
}

} // namespace
