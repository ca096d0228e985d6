// The log pane over a real log service: the name cleanup, copying the kept lines oldest
// first and clearing them, and the view following new lines to the end, polled by a
// timer that is one of the window service's wait handles while the pane is shown.
#include <gtest/gtest.h>

#include <QTest>

#include <sys/eventfd.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/IniFile.h"
#include "foundation/Log.h"
#include "foundation/Logger.h"
#include "foundation/StringHelper.h"
#include "ui/settings/LogComponent.h"
#include "ui/settings/LogViewControl.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace {

TEST(LogPaneLines, LambdaNamesShortenedAndTextKeptAsItIs)
{
    struct Case {
        const char* line;
        const wchar_t* shown;
    };
    const Case cases[] = {
        { "[12/15 01:02:03] [INFO] [a::<lambda_1f2e>::operator ()] done",
            L"[12/15 01:02:03] [INFO] [a::<lambda>] done" },
        // Our compiler names a lambda "<lambda()>" with no operator: nothing to shorten.
        { "[INFO] [Edit::f()::<lambda()>] x", L"[INFO] [Edit::f()::<lambda()>] x" },
        { "load project file : /tmp/プロジェクト.vtp2", L"load project file : /tmp/プロジェクト.vtp2" },
        { "", L"" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Component::LogComponent::cleanLine(c.line), c.shown) << c.line;
}

class LogPaneTest : public ::testing::Test {
public:
    LogPaneTest()
    {
        store.getValue("Logger", "ViewLogLevel").text = "1";
        store.getValue("Logger", "FileLogLevel").text = "0";
        store.getValue("Window", "w").text = "1200";
        store.getValue("Window", "h").text = "800";
        style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
        logger.emplace(store);
        Window::WindowMouseService::instance().reset();
        window = std::make_unique<Window::WindowService>(store, style);
        pane = std::make_unique<Component::LogComponent>(*window, *logger, nullptr, style);
        window->updateLayout();
    }
    ~LogPaneTest() override
    {
        pane.reset();
        window.reset();
    }

    System::IniFile store;
    System::IniFile style;
    std::optional<System::Logger> logger;
    std::unique_ptr<Window::WindowService> window;
    std::unique_ptr<Component::LogComponent> pane;
};

TEST_F(LogPaneTest, CopiesOldestFirstClearsAndFollowsNewLines)
{
    logger->write(System::Log::INFO, "first", "one");
    logger->write(System::Log::WARN, "second", "two\nthree");
    const std::wstring copied = pane->copyText();
    const auto one = copied.find(L"one");
    const auto three = copied.find(L"three\r\n");
    ASSERT_NE(one, std::wstring::npos);
    ASSERT_NE(three, std::wstring::npos);
    EXPECT_LT(one, three);
    EXPECT_NE(copied.find(L"[second] two\r\n"), std::wstring::npos);

    window->showWindowClient(*pane);
    window->updateLayout();
    EXPECT_TRUE(pane->view().active) << "shown with a size: it polls";
    pane->view().refresh();
    EXPECT_EQ(pane->view().totalLines, 3);
    EXPECT_LE(pane->topLine, 3 - pane->view().visibleLines) << "the last page";

    pane->clearLines();
    EXPECT_EQ(pane->copyText(), L"");
    logger->write(System::Log::INFO, "third", "four");
    pane->view().refresh();
    EXPECT_EQ(pane->view().totalLines, 1);
}

// How many more wait handles the window service takes before its registry is full.
size_t freeWaitHandles(Window::WindowService& window)
{
    std::vector<int> taken;
    for (;;) {
        const int fd = ::eventfd(0, EFD_CLOEXEC);
        if (!window.addWaitHandle(fd, [] {})) {
            ::close(fd);
            break;
        }
        taken.push_back(fd);
    }
    for (int fd : taken) {
        window.removeWaitHandle(fd);
        ::close(fd);
    }
    return taken.size();
}

TEST_F(LogPaneTest, ShownViewPollsThroughTheWindowServicesWaitHandlesAndHiddenLeavesThem)
{
    const size_t freeBefore = freeWaitHandles(*window);
    window->showWindowClient(*pane);
    window->updateLayout();
    ASSERT_TRUE(pane->view().active);
    EXPECT_EQ(freeWaitHandles(*window), freeBefore - 1) << "the view's timer holds one place";

    // Nobody calls refresh: the timer's tick from the loop brings the new line in.
    logger->write(System::Log::INFO, "late", "line");
    const int kept = [&] {
        std::lock_guard lock(logger->getMutex());
        return int(logger->getViewList().size());
    }();
    for (int wait = 0; wait < 100 && pane->view().totalLines != kept; ++wait)
        QTest::qWait(50);
    EXPECT_EQ(pane->view().totalLines, kept);

    pane->toggleVisible();
    ASSERT_FALSE(pane->view().active);
    EXPECT_EQ(freeWaitHandles(*window), freeBefore) << "hidden, the view gave its place back";
}

} // namespace
