// The main loop: posted and sent functions, wait handles, thread timers, and
// exceptions that leave the loop.
#include <gtest/gtest.h>

#include <QApplication>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/EventHandle.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/TimerHandle.h"
#include "support/GuiApplication.h"
#include "support/WatchedDescriptors.h"

using Platform::Gui::EventHandle;
using Platform::Gui::MainLoop;
using Platform::Gui::TimerHandle;

// Exercises the main loop from both sides: other threads hand it functions, and descriptors and
// timers call back into it. Each run of the loop lasts until something calls quit or an exception
// leaves it, so the tests arrange one of these before or during the run. Work is usually queued
// first, then the loop runs on the test's thread, and results are checked after it returns and
// helper threads are joined.
static auto* const guiEnvironment
    = testing::AddGlobalTestEnvironment(new TestSupport::QtApplicationEnvironment<QApplication>);

TEST(MainLoopThread, PostedFunctionsRunOnMainThreadInOrder)
{
    // No lock is needed: the posted functions fill these on the main thread, which reads them only
    // after the loop has returned.
    std::vector<int> order;
    std::vector<bool> onMain;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i)
            MainLoop::post([&, i] {
                order.push_back(i);
                onMain.push_back(MainLoop::isMainThread());
            });
        // This may run before the loop has reached the three functions, yet all of them are
        // expected to run: a quit does not overtake what was posted before it.
        MainLoop::quit();
    });
    TestSupport::runMainLoop();
    poster.join();
    EXPECT_EQ(order, (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ(onMain, (std::vector<bool> { true, true, true }));
}

TEST(MainLoopThread, SendBlocksUntilTheFunctionHasRun)
{
    std::atomic<bool> ran { false };
    bool sawRun = false;
    bool sent = false;
    std::thread sender;
    // Started from inside the loop: a send between two runs of the loop is refused.
    MainLoop::post([&] {
        sender = std::thread([&] {
            sent = MainLoop::send([&] {
                EXPECT_TRUE(MainLoop::isMainThread());
                ran = true;
            });
            // Read straight after send returns, this is true only if send waited for the function.
            // The join below makes the plain bools readable from the test.
            sawRun = ran;
            MainLoop::quit();
        });
    });
    TestSupport::runMainLoop();
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(sawRun);
}

TEST(MainLoopThread, SendOnMainThreadRunsAtOnce)
{
    bool ran = false;
    // No loop is running here, so a send that merely queued its function would leave ran false.
    EXPECT_TRUE(MainLoop::send([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST(MainLoopThread, SendAfterTheLoopEndedIsNotRun)
{
    MainLoop::post([] { MainLoop::quit(); });
    TestSupport::runMainLoop();
    bool ran = false;
    // Starts as true so that only a refusal can make it false.
    bool sent = true;
    // The main thread sits in join meanwhile, so the refusal must come at once; a send that waited
    // for the main thread would never return.
    std::thread([&] { sent = MainLoop::send([&] { ran = true; }); }).join();
    EXPECT_FALSE(sent);
    EXPECT_FALSE(ran);
}

TEST(MainLoopThread, WaitOnMainThreadServesSends)
{
    // The main thread waits for a thread that first needs the main thread.
    EventHandle done;
    ASSERT_EQ(done.create(EventHandle::Mode::signal, 0), 0);
    bool ranOnMain = false;
    std::thread sender;
    MainLoop::post([&] {
        sender = std::thread([&] {
            EXPECT_TRUE(MainLoop::send([&] { ranOnMain = MainLoop::isMainThread(); }));
            done.signal();
        });
        // The event is signalled only after the send has returned, and the send needs this very
        // thread. The wait must therefore run sent functions itself, or both threads would block
        // for good.
        EXPECT_EQ(done.wait(), 0);
        MainLoop::quit();
    });
    TestSupport::runMainLoop();
    sender.join();
    EXPECT_TRUE(ranOnMain);
}

TEST(MainLoopException, LeavesTheLoopAndIsRethrownAfterIt)
{
    bool laterRan = false;
    MainLoop::post([] { throw std::runtime_error("handler failed"); });
    // Queued behind the throwing function, so it is still pending when the exception ends the run.
    MainLoop::post([&] { laterRan = true; });
    try {
        TestSupport::runMainLoop();
        ADD_FAILURE() << "the exception did not leave the loop";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "handler failed");
    }
    // The loop is over, as after a quit: a function sent from another thread is refused.
    bool sent = true;
    std::thread([&] { sent = MainLoop::send([] {}); }).join();
    EXPECT_FALSE(sent);
    // What was due after the exception was dropped; the next run starts clean.
    EXPECT_FALSE(laterRan);
    MainLoop::post([] { MainLoop::quit(); });
    EXPECT_NO_THROW(TestSupport::runMainLoop());
}

TEST(MainLoopException, SenderIsReleasedWhenItsFunctionThrows)
{
    bool sent = false;
    std::thread sender;
    MainLoop::post(
        [&] { sender = std::thread([&] { sent = MainLoop::send([] { throw std::runtime_error("sent failed"); }); }); });
    // The exception of a sent function surfaces from the loop on the main thread, not in the
    // sender. The sender still gets true because its function was started, and the join would hang
    // if it were not released.
    EXPECT_THROW(TestSupport::runMainLoop(), std::runtime_error);
    sender.join();
    EXPECT_TRUE(sent);
}

TEST(MainLoopWaitHandle, EventRunsItsCallbackOnMainThreadUntilReset)
{
    EventHandle event;
    ASSERT_EQ(event.create(EventHandle::Mode::signal, 0), 0);
    int calls = 0;
    MainLoop::addWaitHandle(event.fd(), [&] {
        EXPECT_TRUE(MainLoop::isMainThread());
        // Level-triggered: the callback comes again while the event stays set.
        if (++calls == 3) {
            event.reset();
            MainLoop::quit();
        }
    });
    // Adding the same descriptor again changes nothing: the first callback stays and the
    // descriptor is watched once, not twice.
    MainLoop::addWaitHandle(event.fd(), [] { ADD_FAILURE() << "a second callback replaced the first"; });
    EXPECT_EQ(TestSupport::watchedDescriptors(event.fd()), 1u);
    // The signal comes before the loop starts and is not lost, because the event stays set until
    // it is reset.
    std::thread([&] { event.signal(); }).join();
    TestSupport::runMainLoop();
    MainLoop::removeWaitHandle(event.fd());
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(TestSupport::watchedDescriptors(event.fd()), 0u);
}

TEST(MainLoopWaitHandle, CallbackMayRemoveItsOwnHandle)
{
    TimerHandle timer;
    ASSERT_EQ(timer.create(), 0);
    auto token = std::make_shared<int>(7);
    int calls = 0;
    MainLoop::addWaitHandle(timer.fd(), [&, token] {
        ++calls;
        timer.takeExpiries();
        MainLoop::removeWaitHandle(timer.fd());
        // The callback, and what it holds, live until it returns.
        EXPECT_EQ(*token, 7);
        MainLoop::quit();
    });
    ASSERT_EQ(timer.setInterval(1), 0);
    std::weak_ptr<int> watch = token;
    // With the test's own reference dropped, only the registered callback keeps the value alive.
    // It must survive removal inside the callback, and watch must have expired once the loop is
    // over.
    token.reset();
    TestSupport::runMainLoop();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(timer.cancel(), 0);
}

TEST(MainLoopThreadTimer, RestartKeepsTheIdAndKillStopsTicks)
{
    // The procedure captures nothing, so it reports through statics. They are set again below
    // because statics keep their values if the test is repeated in one process.
    static int ticks;
    static uintptr_t tickedId;
    ticks = 0;
    auto procedure = [](uintptr_t id) {
        tickedId = id;
        if (++ticks == 2)
            MainLoop::quit();
    };
    uintptr_t id = MainLoop::setThreadTimer(0, 1000000, procedure);
    ASSERT_NE(id, 0u);
    // The first interval is far too long to tick during the test, so the two ticks that end the
    // loop show that the restart replaced the interval under the same id.
    EXPECT_EQ(MainLoop::setThreadTimer(id, 1, procedure), id);
    TestSupport::runMainLoop();
    EXPECT_EQ(tickedId, id);
    EXPECT_TRUE(MainLoop::killThreadTimer(id));
    EXPECT_FALSE(MainLoop::killThreadTimer(id));
    // A killed id is not reused by a restart: a new timer gets a new id.
    uintptr_t next = MainLoop::setThreadTimer(id, 1000000, procedure);
    EXPECT_NE(next, id);
    EXPECT_TRUE(MainLoop::killThreadTimer(next));
}

TEST(MainLoopThreadTimer, NotOnMainThreadFails)
{
    uintptr_t id = 1;
    // Starting from 1 makes the expected 0 a real result of the refused call.
    std::thread([&] { id = MainLoop::setThreadTimer(0, 10, [](uintptr_t) {}); }).join();
    EXPECT_EQ(id, 0u);
}

TEST(MainLoopEventHandle, SemaphoreModeCountsUnits)
{
    EventHandle semaphore;
    ASSERT_EQ(semaphore.create(EventHandle::Mode::semaphore, 2), 0);
    EXPECT_TRUE(semaphore.tryTake());
    EXPECT_TRUE(semaphore.tryTake());
    EXPECT_FALSE(semaphore.tryTake());
    // Two initial units allow two takes and the third fails without waiting; one added unit allows
    // exactly one more.
    semaphore.signal(1);
    EXPECT_TRUE(semaphore.tryTake());
}
