// Panes on the offscreen platform: placement from the ini, hiding, floating and docking
// again (rebuilt from the loop, never inside the handler that asked), and a separator
// dragged with the mouse.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/Surface.h"
#include "window/DropRecord.h"
#include "window/PopupMenu.h"
#include "window/WindowClient.h"
#include "window/WindowDisabler.h"
#include "window/WindowFloating.h"
#include "window/WindowGroupTab.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace {

using Window::WindowClient;

// A pane held the way the program holds its panes: one owning pointer per pane.
class TestPane : public WindowClient {
public:
    TestPane(Window::WindowService& service, const wchar_t* paneTitle, const char* section, Placement placement,
        std::unique_ptr<TestPane>& holder)
        : WindowClient(service, paneTitle, section, placement, floatable)
        , holder_(holder)
        , placement_(placement)
        , section_(section)
    {
    }
    bool recreateInstance() override
    {
        Window::WindowService& service = *windowService;
        auto& holder = holder_;
        const wchar_t* paneTitle = title;
        const char* section = section_;
        Placement placement = placement_;
        holder.reset(); // this pane is gone from here on
        holder = std::make_unique<TestPane>(service, paneTitle, section, placement, holder);
        holder->setVisible(true);
        ++recreated;
        return true;
    }
    bool procDropOver(int, int, Window::DropRecord&) override { return true; }
    bool procDrop(int, int, Window::DropRecord& drop) override
    {
        dropped = drop.files;
        return true;
    }
    std::vector<std::wstring> dropped;

    void procLButtonDown(int, int) override
    {
        if (floatOnPress)
            setFloating(true);
        // Still this pane: the rebuild waits for the loop.
        aliveAfterRequest = holder_.get() == this;
    }
    static inline int recreated = 0;
    static inline bool floatOnPress = false;
    static inline bool aliveAfterRequest = false;

private:
    std::unique_ptr<TestPane>& holder_;
    Placement placement_;
    const char* section_;
};

void runLoopUntilIdle(Window::WindowService& service)
{
    bool expired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&expired] {
        expired = true;
        Platform::Gui::MainLoop::quit();
    });
    watchdog.start(20000);
    // Posted after what is queued now, so it runs once that work is done.
    Platform::Gui::MainLoop::post([] { Platform::Gui::MainLoop::quit(); });
    service.processMessage();
    EXPECT_FALSE(expired);
}

class Panes : public testing::Test {
protected:
    Panes()
    {
        style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
        Window::WindowMouseService::instance().reset();
        store.getValue("Window", "w").text = "800";
        store.getValue("Window", "h").text = "600";
        service = std::make_unique<Window::WindowService>(store, style);
        TestPane::recreated = 0;
        TestPane::floatOnPress = false;
    }
    ~Panes() override
    {
        left.reset();
        centre.reset();
        service.reset();
    }
    void makePanes()
    {
        left = std::make_unique<TestPane>(
            *service, L"Left", "Window.left", WindowClient::Placement { 0, 0, 0.25f, 1, 0, true }, left);
        centre = std::make_unique<TestPane>(
            *service, L"Centre", "Window.centre", WindowClient::Placement { 0.25f, 0, 1, 1, 4, true }, centre);
        service->updateLayout();
    }
    QWidget& widget(Platform::Gui::Surface& surface) { return *static_cast<QWidget*>(surface.nativeHandle()); }

    System::IniFile store;
    System::IniFile style;
    std::unique_ptr<Window::WindowService> service;
    std::unique_ptr<TestPane> left;
    std::unique_ptr<TestPane> centre;
};

TEST_F(Panes, DefaultPlacementThenTheIniAndHiddenPanesLeaveTheWindow)
{
    store.getValue("Window.centre", "hide").text = "1";
    makePanes();
    // 800 x 600 client: area 803 x 581.
    EXPECT_TRUE(centre->isHidden());
    EXPECT_EQ(left->rectangle.x, 1);
    EXPECT_EQ(left->rectangle.w, 803 - 5) << "the only visible pane takes the whole area";
    EXPECT_EQ(centre->rectangle.x, WindowClient::hiddenPosition);
    left->toggleVisible();
    EXPECT_EQ(left->rectangle.w, 0);
    EXPECT_EQ(Window::WindowMouseService::instance().findMouse(&service->mainWindow(), 10, 10), service.get());
    Window::WindowMouseService::instance().releaseGuard();
    left.reset();
    EXPECT_EQ(store.getSection("Window.left").find("hide").text, "1");
}

TEST_F(Panes, FloatingAndDockingAgainIsDoneFromTheLoopAfterTheHandler)
{
    makePanes();
    Window::MouseRect before = left->rectangle;
    TestPane::floatOnPress = true;
    TestPane* old = left.get();
    // Below the menu bar, inside the left pane.
    QTest::mouseClick(&widget(service->mainWindow()), Qt::LeftButton, {}, QPoint(20, 60));
    EXPECT_TRUE(TestPane::aliveAfterRequest);
    EXPECT_EQ(left.get(), old) << "not rebuilt inside its own handler";
    EXPECT_EQ(TestPane::recreated, 0);
    runLoopUntilIdle(*service);
    EXPECT_EQ(TestPane::recreated, 1);
    ASSERT_TRUE(left->isFloating());
    ASSERT_NE(left->floatingWindow(), nullptr);
    Platform::Gui::Surface& floating = left->floatingWindow()->surface();
    EXPECT_TRUE(floating.isVisible());
    int w = 0;
    int h = 0;
    floating.clientSize(w, h);
    EXPECT_EQ(w, before.w);
    EXPECT_EQ(h, before.h);
    EXPECT_EQ(service->dockedClients().size(), 1u);
    EXPECT_EQ(centre->rectangle.x, 1) << "the centre takes the whole area";

    // Closing the floating window only hides the pane.
    floating.close();
    EXPECT_TRUE(left->isHidden());
    left->toggleVisible();
    EXPECT_TRUE(left->floatingWindow()->surface().isVisible());

    EXPECT_TRUE(left->setFloating(false));
    runLoopUntilIdle(*service);
    EXPECT_EQ(TestPane::recreated, 2);
    EXPECT_FALSE(left->isFloating());
    EXPECT_EQ(left->floatingWindow(), nullptr);
    EXPECT_EQ(service->dockedClients().size(), 2u);
    EXPECT_EQ(left->rectangle.x, 1) << "docked again at its place in the left area";
    EXPECT_GT(centre->rectangle.x, left->rectangle.x + left->rectangle.w);
}

TEST_F(Panes, DraggingTheSeparatorWithTheMouseMovesBothPanes)
{
    makePanes();
    QWidget& main = widget(service->mainWindow());
    int separatorX = left->rectangle.x + left->rectangle.w + 2;
    int before = left->rectangle.w;
    QTest::mouseMove(&main, QPoint(separatorX, 100));
    QTest::mousePress(&main, Qt::LeftButton, {}, QPoint(separatorX, 100));
    QTest::mouseMove(&main, QPoint(separatorX + 60, 100));
    QTest::mouseRelease(&main, Qt::LeftButton, {}, QPoint(separatorX + 60, 100));
    EXPECT_NEAR(left->rectangle.w, before + 60, 1);
    EXPECT_EQ(centre->rectangle.x, left->rectangle.x + left->rectangle.w + 5);
    EXPECT_EQ(Window::WindowMouseService::instance().captureMouse(), nullptr);
}

TEST_F(Panes, GroupedPanesShareOnePlaceAndTheirTabsKeepAStableOrder)
{
    makePanes();
    std::unique_ptr<TestPane> third = std::make_unique<TestPane>(
        *service, L"Third", "Window.third", WindowClient::Placement { 0.5f, 0, 1, 1, 4, true }, third);
    service->updateLayout();
    service->setGroup(*centre, true);
    service->setGroup(*third, true);
    EXPECT_TRUE(centre->isHidden()) << "the newly grouped pane takes the shown member's place";
    EXPECT_FALSE(third->isHidden());
    // Equal group values keep the docked order.
    centre->groupSetting = 5;
    third->groupSetting = 5;
    auto tabs = Window::WindowGroupTab::collectTabs(*service, *third);
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0], centre.get());
    EXPECT_EQ(tabs[1], third.get());
    EXPECT_EQ(int(centre->groupSetting), 1);
    EXPECT_EQ(int(third->groupSetting), 2);

    service->setGroup(*third, false);
    EXPECT_FALSE(third->isHidden());
    EXPECT_FALSE(centre->isHidden()) << "the group's only member left is shown";
    third.reset();
}

TEST_F(Panes, TheDisablerTurnsEveryWindowOffAroundAModalLoopAndBack)
{
    store.getValue("Window.left", "floating").text = "1";
    makePanes();
    ASSERT_NE(left->floatingWindow(), nullptr);
    Platform::Gui::Surface& floating = left->floatingWindow()->surface();
    floating.setEnabled(false); // already off: stays off
    int stopped = 0;
    {
        Window::WindowDisabler disabler(*service, [&stopped] { ++stopped; });
        EXPECT_EQ(stopped, 1);
        EXPECT_FALSE(service->mainWindow().isEnabled());
    }
    EXPECT_TRUE(service->mainWindow().isEnabled());
    EXPECT_FALSE(floating.isEnabled());
    EXPECT_EQ(service->clients(), (std::vector<WindowClient*> { left.get(), centre.get() }));
}

TEST_F(Panes, TheWindowMenuMovesAPaneAmongThoseOfItsArea)
{
    makePanes();
    std::unique_ptr<TestPane> middle = std::make_unique<TestPane>(
        *service, L"Middle", "Window.middle", WindowClient::Placement { 0, 0.3f, 0.25f, 0.6f, 0, true }, middle);
    std::unique_ptr<TestPane> lower = std::make_unique<TestPane>(
        *service, L"Lower", "Window.lower", WindowClient::Placement { 0, 0.6f, 0.25f, 1, 0, true }, lower);
    left->dock.edges[3] = 0.3f;
    service->updateLayout();
    auto topOf = [](const TestPane& p) { return p.dock.edges[1]; };
    ASSERT_LT(topOf(*left), topOf(*middle));
    ASSERT_LT(topOf(*middle), topOf(*lower));

    // The first pane's menu greys "first" and "up".
    Window::PopupMenu menu;
    left->createWindowMenu(menu);
    Platform::Gui::MenuNode& placement = *menu.node().items[0].subMenu;
    Platform::Gui::MenuNode* moves = nullptr;
    for (auto& item : placement.items)
        if (item.subMenu && item.label == L"ウィンドウの移動")
            moves = item.subMenu.get();
    ASSERT_NE(moves, nullptr);
    EXPECT_FALSE(moves->items[0].enabled);
    EXPECT_FALSE(moves->items[1].enabled);
    EXPECT_TRUE(moves->items[2].enabled);
    EXPECT_TRUE(placement.items[0].checked) << "the left area is checked";

    lower->moveInArea(WindowClient::Move::first);
    EXPECT_NEAR(topOf(*lower), 0, 1e-5);
    EXPECT_LT(topOf(*lower), topOf(*left));
    EXPECT_LT(topOf(*left), topOf(*middle));
    left->moveInArea(WindowClient::Move::next);
    EXPECT_LT(topOf(*middle), topOf(*left)) << "left and middle exchanged";
    lower.reset();
    middle.reset();
}

TEST_F(Panes, AFileDroppedOnAPaneReachesItWithItsPath)
{
    makePanes();
    centre->dropEnabled = true;
    QWidget& main = widget(service->mainWindow());
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile("/tmp/clip one.mp4"), QUrl::fromLocalFile("/tmp/b.wav") });
    QPointF over(centre->rectangle.x + 20, 50);
    QDragEnterEvent enter(over.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&main, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(over.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&main, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(over, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&main, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(centre->dropped, (std::vector<std::wstring> { L"/tmp/clip one.mp4", L"/tmp/b.wav" }));
    EXPECT_EQ(Window::WindowMouseService::instance().dropMouse(), nullptr) << "the drop ends the drag";

    // The left pane takes no drops: its place shows the no-drop effect.
    QDragMoveEvent refused(QPoint(20, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&main, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

} // namespace
