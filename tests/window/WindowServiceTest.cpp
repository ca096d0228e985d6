// The main window on the offscreen platform: its wait-handle registry, its input gate,
// exceptions thrown by input handlers, the close request and the saved placement.
#include <gtest/gtest.h>

#include "RunLoop.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/gui/Application.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/Surface.h"
#include "support/DesktopApplication.h"
#include "support/LogCapture.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace {

// The initialiser runs before main, which registers the environment in time for its set-up to come
// before the first test. googletest takes ownership of the object, so nothing here deletes it; the
// variable exists only to make the call happen.
auto* const environment = testing::AddGlobalTestEnvironment(new TestSupport::DesktopApplicationEnvironment);

using WindowTest::runLoop;

// Each test builds the service itself, because hooks and stored placement have to be ready before
// the constructor runs. The members' order matters: service is declared last and so destroyed
// first, while the two files it was given still exist.
class MainWindow : public testing::Test {
protected:
    MainWindow()
    {
        style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
        // The mouse service is shared by the whole process, so hover, press or focus left by an
        // earlier test is cleared here.
        Window::WindowMouseService::instance().reset();
    }
    // The Qt widget behind the surface, for tests that need real Qt input or child lookup. It can
    // be called only once service has been built.
    QWidget& widget() { return *static_cast<QWidget*>(service->mainWindow().nativeHandle()); }

    System::IniFile store;
    System::IniFile style;
    std::unique_ptr<Window::WindowService> service;
};

// A pane-sized receiver whose press throws, as a failing handler would.
class Thrower : public Window::WindowMouse {
public:
    explicit Thrower(Platform::Gui::Surface* window)
        : WindowMouse(window, &rect_, 100)
    {
    }
    void procLButtonDown(int, int) override { throw std::runtime_error("press failed"); }
    Window::MouseRect rect_ { 0, 0, 200, 200 };
};

// Qt does not support exceptions passing through its event loop, so the error has to be carried
// around it and thrown again once the loop has ended. The click is posted because it must happen
// while runLoop is running. The point (10,60) lies inside the receiver's 200 by 200 rectangle.
TEST_F(MainWindow, AnExceptionFromAnInputHandlerLeavesTheLoopAndIsRethrownAfterIt)
{
    service = std::make_unique<Window::WindowService>(store, style);
    Thrower thrower(&service->mainWindow());
    Platform::Gui::MainLoop::post([this] { QTest::mouseClick(&widget(), Qt::LeftButton, {}, QPoint(10, 60)); });
    EXPECT_THROW(runLoop(*service), std::runtime_error);
}

TEST_F(MainWindow, WaitHandlesRunInTheLoopAndTheRegistryRefusesEmptyCallbacksAndOverflow)
{
    service = std::make_unique<Window::WindowService>(store, style);
    TestSupport::LogCapture log;
    // An eventfd with a count of 1 is readable from the start, so its callback is due as soon as
    // the loop runs. The ones filling the registry below start at 0 and never become ready.
    int signalled = ::eventfd(1, EFD_CLOEXEC);
    EXPECT_FALSE(service->addWaitHandle(signalled, nullptr));
    EXPECT_TRUE(log.contains("WARN", "empty callback"));

    // The refused handle took no place: the registry still holds its full number.
    std::vector<int> fds;
    for (size_t i = 0; i < Window::WindowService::maximumWaitHandles; ++i) {
        fds.push_back(::eventfd(0, EFD_CLOEXEC));
        EXPECT_TRUE(service->addWaitHandle(fds.back(), [] {}));
    }
    EXPECT_FALSE(service->addWaitHandle(signalled, [] {}));
    EXPECT_TRUE(log.contains("ERROR", "refused"));
    // One place is freed so that the signalled handle, refused just before, can now be registered.
    service->removeWaitHandle(fds.back());

    bool ran = false;
    EXPECT_TRUE(service->addWaitHandle(signalled, [&] {
        ran = true;
        // The count is never read, so the handle stays readable. Removing it from within its own
        // callback keeps it from being called again.
        service->removeWaitHandle(signalled);
        Platform::Gui::MainLoop::quit();
    }));
    runLoop(*service);
    EXPECT_TRUE(ran);
    for (int fd : fds) {
        // The last handle was already removed above, so for that one this is a removal of
        // something no longer registered.
        service->removeWaitHandle(fd);
        ::close(fd);
    }
    ::close(signalled);
}

// The hook sees the record first and declines it by returning false; the disabled gate then uses
// it up, which is the true returned here. The receiver throws on a press, so a record that got
// through would end the test with an exception.
TEST_F(MainWindow, InputIsDroppedWhileDisabledUnlessTheHookTakesIt)
{
    std::vector<Platform::Gui::InputRecord::Kind> hooked;
    Window::WindowService::Hooks hooks;
    hooks.messageHook = [&hooked](Platform::Gui::InputRecord& record) {
        hooked.push_back(record.kind);
        return false;
    };
    service = std::make_unique<Window::WindowService>(store, style, hooks);
    Thrower thrower(&service->mainWindow());
    service->setInputEnabled(false);
    Platform::Gui::InputRecord press;
    press.kind = Platform::Gui::InputRecord::Kind::leftDown;
    EXPECT_TRUE(service->filterInput(&service->mainWindow(), press)) << "dropped, never reaching the receiver";
    EXPECT_EQ(hooked.size(), 1u);
}

// The first request is refused, so close can be called directly and the window simply stays. The
// second is posted because an accepted close also has to end the loop, which is what lets runLoop
// return.
TEST_F(MainWindow, ACloseRequestAsksFirstAndARefusalKeepsTheWindow)
{
    int asked = 0;
    bool allow = false;
    Window::WindowService::Hooks hooks;
    hooks.confirmClose = [&] {
        ++asked;
        return allow;
    };
    service = std::make_unique<Window::WindowService>(store, style, hooks);
    service->mainWindow().close();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(service->mainWindow().isVisible());
    allow = true;
    Platform::Gui::MainLoop::post([this] { service->mainWindow().close(); });
    runLoop(*service);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(service->mainWindow().isVisible());
}

// The values go into the store before the service is built, as that is when they are read. A
// resize reaches the service's w at once, while the store is checked after the service has been
// destroyed. By then the height is the resized 400, not the 500 read at the start.
TEST_F(MainWindow, PlacementIsReadAndWrittenThroughTheWindowGroup)
{
    store.getValue("Window", "w").text = "900";
    store.getValue("Window", "h").text = "500";
    service = std::make_unique<Window::WindowService>(store, style);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    service->mainWindow().placement(x, y, width, height);
    EXPECT_EQ(width, 900);
    EXPECT_EQ(height, 500);
    widget().resize(700, 400);
    EXPECT_EQ(int(service->w), 700);
    service.reset();
    EXPECT_EQ(store.getSection("Window").find("h").text, "400");
    EXPECT_EQ(store.getSection("Window").find("zoom").text, "0");
}

// For 800 by 600 the layout is 803 wide and 581 high: 5 is added in both directions, 2 is taken
// off the width and 24 off the height.
TEST_F(MainWindow, TheAreaLeavesRoomForTheFooterAndOneSeparatorBeyondTheEdges)
{
    service = std::make_unique<Window::WindowService>(store, style);
    service->updateClientSize(800, 600);
    EXPECT_EQ(service->dockLayout().width(), 5 + 800 - 2);
    EXPECT_EQ(service->dockLayout().height(), 5 + 600 - 24);
}

TEST_F(MainWindow, ARelayoutPostedThroughTheEventServiceLaysTheWindowOutAgain)
{
    // The event service must exist for as long as commands are posted. This local goes away before
    // the fixture's members do, which is why the window service is destroyed by hand at the end of
    // the test.
    System::Singleton<Event::EventService>::Hold events;
    service = std::make_unique<Window::WindowService>(store, style);
    // A size that does not fit the real window is laid out first, so the final width can only be
    // right if the posted relayout took place.
    service->updateClientSize(100, 100);
    Event::EventService::postEventCommand(Event::EventCommandType::relayout, {});
    // The quit is posted after the relayout, so the loop gets to the relayout first and then ends.
    Platform::Gui::MainLoop::post([] { Platform::Gui::MainLoop::quit(); });
    runLoop(*service);
    int width = 0;
    int height = 0;
    service->mainWindow().clientSize(width, height);
    EXPECT_EQ(service->dockLayout().width(), 5 + width - 2);
    service.reset();
}

TEST_F(MainWindow, TheMenuBarShowsTheStatesReadWhenAMenuOpensAndRunsTheChosenCommand)
{
    service = std::make_unique<Window::WindowService>(store, style);
    auto& menus = service->menus();
    int ran = 0;
    bool enabled = false;
    auto open = menus.insertItem(Window::WindowMenuManager::file, L"開く", [&ran] { ++ran; });
    menus.setEnableCallback(open, [&enabled] { return enabled; });
    menus.setItemKeyText(open.id, L"Ctrl+O");
    auto* bar = widget().findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 5);
    EXPECT_EQ(bar->actions()[0]->text(), QString::fromStdWString(L"ファイル"));
    QMenu* file = bar->actions()[0]->menu();
    // No menu is really opened. The signal that Qt sends just before showing one is emitted by
    // hand, since the enabled state is read at that moment.
    emit file->aboutToShow();
    ASSERT_EQ(file->actions().size(), 1);
    EXPECT_FALSE(file->actions()[0]->isEnabled());
    // The key text follows the item text after a tab, which Qt menus show as a separate shortcut
    // column.
    EXPECT_EQ(file->actions()[0]->text(), QString::fromStdWString(L"開く\tCtrl+O"));
    enabled = true;
    // Changing the flag alone does nothing to the item. The menu has to be about to open again,
    // and the action is fetched anew afterwards.
    emit file->aboutToShow();
    QAction* item = file->actions()[0];
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(ran, 1);
}

} // namespace
