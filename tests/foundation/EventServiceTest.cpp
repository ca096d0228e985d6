// Event::EventService: listener lists, their owners, and the commands that other
// threads hand to the main thread.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/Clipboard.h"
#include "foundation/EventInstance.h"
#include "foundation/EventService.h"
#include "foundation/Exception.h"
#include "foundation/Singleton.h"
#include "foundation/WorkerThread.h"
#include "platform/gui/MainLoop.h"
#include "support/GuiApplication.h"
#include "support/LogCapture.h"

using Event::EventCommand;
using Event::EventService;
namespace Type = Event::EventCommandType;
using Platform::Gui::MainLoop;

namespace {

// A pane-like owner that records what its callbacks saw.
class Listener : public Event::EventInstance {
public:
    // Registers three callbacks under this object as owner. They capture this, so their entries
    // must leave the lists when the object is destroyed. The record of calls is held by reference
    // and outlives the listener, so it can be read after that.
    explicit Listener(std::string name, std::vector<std::string>& calls)
        : name_(std::move(name))
        , calls_(calls)
    {
        eventService_->frameReady.add(eventOwner(), [this](int pane, int frame) {
            calls_.push_back(name_ + " frame " + std::to_string(pane) + "," + std::to_string(frame));
        });
        eventService_->levelReady.add(eventOwner(), [this](int pane, int frame) {
            calls_.push_back(name_ + " level " + std::to_string(pane) + "," + std::to_string(frame));
        });
        eventService_->loadFinished.add(eventOwner(), [this] { calls_.push_back(name_ + " load"); });
    }

private:
    std::string name_;
    std::vector<std::string>& calls_;
};

// Gives each test the service and a record of calls. Listeners are locals of the test bodies, so
// they are gone before the fixture's members are destroyed.
class EventServiceTest : public testing::Test {
protected:
    System::Singleton<EventService>::Hold service;
    std::vector<std::string> calls;

    // Processes a command directly on the calling thread, so no main loop is needed and the
    // callbacks have run when it returns.
    void run(int code, std::intptr_t value = 0)
    {
        EventCommand command;
        command.value = value;
        service->processEventCommandMessage(code, command);
    }
};

} // namespace

TEST_F(EventServiceTest, FrameAndLevelCommandsCallTheirListsInOrder)
{
    Listener first("a", calls), second("b", calls);
    struct Case {
        int code;
        std::intptr_t value;
        std::vector<std::string> expected;
    };
    // The pane number comes from the code and the frame from the value: scenePreviewFrame with 37
    // arrives as pane 2, frame 37. Listeners are called in the order they were added.
    const Case cases[] = {
        { Type::previewFrame, 5, { "a frame 1,5", "b frame 1,5" } },
        { Type::previewLevel, 6, { "a level 1,6", "b level 1,6" } },
        { Type::scenePreviewFrame, 37, { "a frame 2,37", "b frame 2,37" } },
        { Type::scenePreviewLevel, 8, { "a level 2,8", "b level 2,8" } },
        { Type::loadFinished, 0, { "a load", "b load" } },
    };
    for (const auto& c : cases) {
        calls.clear();
        run(c.code, c.value);
        EXPECT_EQ(calls, c.expected) << "code " << c.code;
    }
}

TEST_F(EventServiceTest, DestroyedOwnerTakesExactlyItsEntries)
{
    // The outer two are held by pointer so that each can be destroyed at a chosen moment, while
    // the middle one stays to show that its entries survive.
    auto first = std::make_unique<Listener>("a", calls);
    Listener second("b", calls);
    auto third = std::make_unique<Listener>("c", calls);
    EXPECT_EQ(service->frameReady.size(), 3u);
    first.reset();
    run(Type::previewFrame, 1);
    run(Type::loadFinished);
    EXPECT_EQ(calls, (std::vector<std::string> { "b frame 1,1", "c frame 1,1", "b load", "c load" }));
    third.reset();
    EXPECT_EQ(service->frameReady.size(), 1u);
    EXPECT_EQ(service->levelReady.size(), 1u);
    EXPECT_EQ(service->loadFinished.size(), 1u);
}

TEST_F(EventServiceTest, OwnerDestroyedByAnEarlierCallbackIsNotCalled)
{
    Listener first("a", calls);
    std::unique_ptr<Listener> second;
    // Lies between "a" and "b" in the list and drops "b" while the list is being notified.
    service->frameReady.add(&calls, [&](int, int) { second.reset(); });
    // Must be created after the callback above, so that its entry lies behind the one that
    // destroys it. A notification that walked a plain copy of the list would call into the
    // destroyed listener.
    second = std::make_unique<Listener>("b", calls);
    service->frameReady.add(&calls, [&](int, int frame) { calls.push_back("last " + std::to_string(frame)); });
    run(Type::previewFrame, 2);
    EXPECT_EQ(calls, (std::vector<std::string> { "a frame 1,2", "last 2" }));
    calls.clear();
    // The second run finds nothing left to drop, as resetting an empty pointer does nothing. The
    // three remaining entries are "a" and the two added under &calls.
    run(Type::previewFrame, 3);
    EXPECT_EQ(calls, (std::vector<std::string> { "a frame 1,3", "last 3" }));
    EXPECT_EQ(service->frameReady.size(), 3u);
    // These two entries have a plain address as owner, so no destructor removes them. They refer
    // to locals of this test and must go before it ends.
    service->removeInstance(&calls);
}

TEST_F(EventServiceTest, UnknownCodesAreLoggedAndChangeNothing)
{
    Listener first("a", calls);
    TestSupport::LogCapture log;
    // Four codes without a meaning to the service must give exactly one warning each and reach no
    // listener.
    for (int code : { 13, 14, -1, 1000 })
        run(code, 1);
    EXPECT_TRUE(calls.empty());
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.type, "WARN");
        EXPECT_EQ(line.function, "Event::EventService::processEventCommandMessage");
        EXPECT_EQ(line.text, "unknown EventCommandType.");
    }
}

TEST_F(EventServiceTest, ErrorTextReachesItsHandlerUnchanged)
{
    std::wstring shown;
    service->setCommandHandler(Type::showError, [&](EventCommand& command) { shown = command.text; });
    EventCommand command;
    // The percent signs would be altered, or read arguments that don't exist, if the text were
    // ever used as a format string.
    command.text = L"cannot open C:/100%s %d %ls.txt";
    service->processEventCommandMessage(Type::showError, command);
    EXPECT_EQ(shown, L"cannot open C:/100%s %d %ls.txt");
}

TEST_F(EventServiceTest, CommandWithoutHandlerIsLoggedWithItsText)
{
    TestSupport::LogCapture log;
    EventCommand command;
    // With no handler set, the text must not be lost: it goes to the log as a warning, again with
    // its percent sign intact.
    command.text = L"50% done";
    service->processEventCommandMessage(Type::showError, command);
    EXPECT_TRUE(log.contains("WARN", "50% done"));
}

TEST_F(EventServiceTest, ShownExceptionKeepsTheLoopRunningRethrownOneEndsIt)
{
    std::string shown;
    // The exception travels as a pointer between threads; rethrowing it here is how the handler
    // gets at its message.
    service->setCommandHandler(Type::showException, [&](EventCommand& command) {
        try {
            std::rethrow_exception(command.exception);
        } catch (const std::exception& e) {
            shown = e.what();
        }
    });
    bool after = false;
    // Posting doesn't wait for the command to run, so the thread can be joined before the loop
    // starts. The command stays queued until then.
    std::thread([] {
        EventCommand show;
        show.exception = std::make_exception_ptr(std::runtime_error("shown only"));
        EventService::postEventCommand(Type::showException, std::move(show));
    }).join();
    // Queued behind the exception command, so it runs only if the loop survived that one. It also
    // ends the loop.
    MainLoop::post([&] {
        after = true;
        MainLoop::quit();
    });
    EXPECT_NO_THROW(TestSupport::runMainLoop());
    EXPECT_EQ(shown, "shown only");
    EXPECT_TRUE(after);

    std::thread([] {
        EventCommand rethrow;
        rethrow.exception = std::make_exception_ptr(std::runtime_error("ends the loop"));
        EventService::postEventCommand(Type::rethrowException, std::move(rethrow));
    }).join();
    // No quit is posted here: the rethrown exception itself ends the loop and comes out of the
    // call that runs it.
    EXPECT_THROW(TestSupport::runMainLoop(), std::runtime_error);
}

TEST_F(EventServiceTest, WorkersPostedCommandRunsOnTheMainThread)
{
    std::vector<bool> onMain;
    // Runs on the main thread only, so the vectors need no lock. Frame 2 is posted last and ends
    // the loop, which also relies on the commands keeping their order.
    service->frameReady.add(&calls, [&](int pane, int frame) {
        onMain.push_back(MainLoop::isMainThread());
        calls.push_back(std::to_string(pane) + "," + std::to_string(frame));
        if (frame == 2)
            MainLoop::quit();
    });
    Worker::WorkerThread worker("TestWorker");
    for (int frame : { 1, 2 })
        worker.post(0, [frame] {
            EventCommand command;
            command.value = frame;
            EventService::postEventCommand(Type::scenePreviewFrame, command);
        });
    TestSupport::runMainLoop();
    // The code scenePreviewFrame stands for pane 2, so frames 1 and 2 arrive as "2,1" and "2,2".
    EXPECT_EQ(calls, (std::vector<std::string> { "2,1", "2,2" }));
    EXPECT_EQ(onMain, (std::vector<bool> { true, true }));
    service->removeInstance(&calls);
}

TEST_F(EventServiceTest, SentCommandBlocksUntilItHasRun)
{
    bool handled = false;
    service->setCommandHandler(Type::relayout, [&](EventCommand&) {
        EXPECT_TRUE(MainLoop::isMainThread());
        handled = true;
    });
    bool sawHandled = false, sent = false;
    Worker::WorkerThread worker("TestWorker");
    // Posted from inside the loop: a send between two runs of the loop is refused.
    MainLoop::post([&] {
        worker.post(0, [&] {
            EventCommand command;
            sent = EventService::sendEventCommand(Type::relayout, command);
            // Copied right after the send returns. If the send came back before the handler had
            // run, this would still be false.
            sawHandled = handled;
            MainLoop::quit();
        });
    });
    TestSupport::runMainLoop();
    // Waits until the worker's task has ended, as it writes to locals of this test.
    worker.flush();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(sawHandled);
}

TEST_F(EventServiceTest, SendFromAWorkerWhileTheMainThreadFlushesItDoesNotDeadlock)
{
    int handled = 0;
    service->setCommandHandler(Type::relayout, [&](EventCommand&) { ++handled; });
    Worker::WorkerThread worker("TestWorker");
    // With a limit of 2 and four tasks, the main thread has to wait inside post as well as inside
    // flush. Each task in turn waits for the main thread to run its command, so both waits must
    // keep serving sent commands or neither side would move on.
    worker.semaphore().setMax(2);
    auto sendTask = [] {
        EventCommand command;
        EventService::sendEventCommand(Type::relayout, command);
    };
    // Inside the loop: a command on the main thread flushes the worker.
    MainLoop::post([&] {
        for (int i = 0; i < 4; ++i)
            worker.post(0, sendTask); // a full queue also waits without blocking sends
        worker.flush();
        MainLoop::quit();
    });
    TestSupport::runMainLoop();
    // The count is raised on the main thread only, and 4 shows that no send was lost or refused
    // during the waits.
    EXPECT_EQ(handled, 4);
    // Once the loop has ended a send is refused at once, so neither a flush nor a
    // stop at shut-down can hang on it.
    bool sent = true;
    // The flag starts as true so that false can only come from the refused send. The count staying
    // at 4 shows that the handler wasn't run either.
    worker.post(0, [&] {
        EventCommand command;
        sent = EventService::sendEventCommand(Type::relayout, command);
    });
    worker.flush();
    EXPECT_FALSE(sent);
    EXPECT_EQ(handled, 4);
}

TEST_F(EventServiceTest, ClipboardImageSentFromAWorkerIsOnTheClipboardWhenTheSendReturns)
{
    Worker::WorkerThread worker("TestWorker");
    QSize seen;
    MainLoop::post([&] {
        worker.post(0, [&] {
            System::Clipboard::Image image; // lives on this thread's stack while the send waits
            image.width = 2;
            image.height = 1;
            image.format = 87;
            image.copyToBitmap = [](uint8_t* bits, const System::Clipboard::BitmapLayout& layout) {
                std::fill(bits, bits + layout.imageSize, uint8_t { 0xFF });
            };
            EventCommand command;
            // The command carries only the address of the image. That works because the send
            // blocks until the main thread has used it; a posted command could find the image
            // gone.
            command.data = &image;
            EXPECT_TRUE(EventService::sendEventCommand(Type::clipboardImage, command));
            // The clipboard is read on the main thread, as it can't be used from the worker. This
            // may run after the worker's task has ended, so it touches only the size variable,
            // which belongs to the test body.
            MainLoop::post([&] {
                seen = QGuiApplication::clipboard()->image().size();
                MainLoop::quit();
            });
        });
    });
    TestSupport::runMainLoop();
    EXPECT_EQ(seen, QSize(2, 1));
}
