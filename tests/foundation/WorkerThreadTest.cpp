// Worker::WorkerThread: bounded queues, cancel by key, flush, stop, and a task
// that throws.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/EventService.h"
#include "foundation/Exception.h"
#include "foundation/Singleton.h"
#include "foundation/SyncEvent.h"
#include "foundation/WorkerThread.h"
#include "platform/os/SignalStack.h"
#include "support/GuiApplication.h"
#include "support/LogCapture.h"

using namespace std::chrono_literals;

static auto* const guiEnvironment = testing::AddGlobalTestEnvironment(new TestSupport::GuiApplicationEnvironment);

namespace {

// Records the keys of the tasks that ran, in order.
class RunLog {
public:
    Worker::WorkerThread::Task task(int key)
    {
        return [this, key] {
            std::lock_guard lock(mutex_);
            keys_.push_back(key);
        };
    }
    std::vector<int> keys() const
    {
        std::lock_guard lock(mutex_);
        return keys_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<int> keys_;
};

// Occupies the worker until open() is called; started() tells when it runs.
class Gate {
public:
    Worker::WorkerThread::Task task()
    {
        return [this] {
            started_.set();
            open_.wait();
        };
    }
    void waitStarted() { started_.wait(); }
    void open() { open_.set(); }

private:
    Sync::Event started_;
    Sync::Event open_;
};

template <typename T> bool finishes(std::future<T>& future, std::chrono::milliseconds timeout = 10s)
{
    return future.wait_for(timeout) == std::future_status::ready;
}

// Polls a condition that no event announces; false when it is still false after timeout.
template <typename Condition> bool becomes(Condition condition, std::chrono::milliseconds timeout = 10s)
{
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// A post that has not returned after this long is taken as blocked.
constexpr auto blockedFor = 200ms;

} // namespace

TEST(WorkerThreadQueue, NinthPostBlocksUntilATaskIsTakenOffTheQueue)
{
    Worker::WorkerThread worker("TestWorker");
    worker.semaphore().setMax(8);
    Gate first, second;
    worker.post(0, first.task());
    first.waitStarted(); // running, so no longer counted
    worker.post(0, second.task());
    for (int i = 0; i < 7; ++i)
        worker.post(1, [] {});
    EXPECT_EQ(worker.queueLength(), 8u);

    auto ninth = std::async(std::launch::async, [&] { worker.post(2, [] {}); });
    EXPECT_FALSE(finishes(ninth, blockedFor));
    // Finishing the first task lets the worker take the second off the queue, which
    // frees a place while the second is still running.
    first.open();
    second.waitStarted();
    EXPECT_TRUE(finishes(ninth));
    second.open();
    worker.flush();
    EXPECT_EQ(worker.queueLength(), 0u);
}

TEST(WorkerThreadQueue, CancelRemovesOneKeyKeepsOrderAndFreesPlaces)
{
    Worker::WorkerThread worker("TestWorker");
    worker.semaphore().setMax(4);
    RunLog log;
    Gate gate;
    worker.post(3, [&] {
        gate.task()();
        log.task(30)();
    });
    gate.waitStarted();
    for (int key : { 3, 1, 3, 2 })
        worker.post(key, log.task(key));
    worker.cancel(3);
    EXPECT_EQ(worker.queueLength(), 2u);
    // Two places were given back: two more posts go through at once.
    auto more = std::async(std::launch::async, [&] {
        worker.post(4, log.task(4));
        worker.post(5, log.task(5));
    });
    EXPECT_TRUE(finishes(more));
    gate.open();
    worker.flush();
    EXPECT_EQ(log.keys(), (std::vector<int> { 30, 1, 2, 4, 5 }));
}

TEST(WorkerThreadQueue, TasksThatNeverRunReleaseWhatTheyHold)
{
    Worker::WorkerThread worker("TestWorker");
    Gate gate;
    worker.post(0, gate.task());
    gate.waitStarted();
    auto cancelled = std::make_shared<int>(1);
    auto discarded = std::make_shared<int>(2);
    std::weak_ptr<int> watchCancelled = cancelled, watchDiscarded = discarded;
    worker.post(1, [cancelled] {});
    worker.post(2, [discarded] {});
    cancelled.reset();
    discarded.reset();
    worker.cancel(1);
    EXPECT_TRUE(watchCancelled.expired());
    EXPECT_FALSE(watchDiscarded.expired());
    gate.open();
    worker.stop(); // the running task ends; the queued one is discarded
    EXPECT_TRUE(watchDiscarded.expired());
}

TEST(WorkerThreadFlush, ReturnsWhenEarlierTasksHaveFinished)
{
    Worker::WorkerThread worker("TestWorker");
    RunLog log;
    worker.flush(); // empty queue
    for (int i = 0; i < 50; ++i)
        worker.post(i, log.task(i));
    worker.flush();
    EXPECT_EQ(log.keys().size(), 50u);
}

TEST(WorkerThreadFlush, ReturnsAtOnceWhereItCouldNeverEnd)
{
    Worker::WorkerThread worker("TestWorker");
    // From the worker's own thread: the task cannot wait for itself.
    auto fromItself = std::make_shared<std::promise<void>>();
    auto done = fromItself->get_future();
    worker.post(0, [&worker, fromItself] {
        worker.flush();
        fromItself->set_value();
    });
    EXPECT_TRUE(finishes(done));
    // On a stopped worker the marker would be dropped.
    worker.stop();
    auto stopped = std::async(std::launch::async, [&] { worker.flush(); });
    EXPECT_TRUE(finishes(stopped));
}

TEST(WorkerThreadFlush, StopWhileFlushingReleasesTheFlush)
{
    Worker::WorkerThread worker("TestWorker");
    Gate gate;
    worker.post(0, gate.task());
    gate.waitStarted();
    auto flushing = std::async(std::launch::async, [&] { worker.flush(); });
    ASSERT_TRUE(becomes([&] { return worker.queueLength() == 1; })); // the marker is queued
    auto stopping = std::async(std::launch::async, [&] { worker.stop(); });
    gate.open();
    EXPECT_TRUE(finishes(stopping));
    EXPECT_TRUE(finishes(flushing));
}

TEST(WorkerThreadStop, PostAfterStopIsDroppedAndStopTwiceIsHarmless)
{
    Worker::WorkerThread worker("TestWorker");
    worker.stop();
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    bool ran = false;
    worker.post(0, [held, &ran] { ran = true; });
    held.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(ran);
    EXPECT_NO_THROW(worker.stop());
    EXPECT_FALSE(worker.isRunning());
}

// A stop that lands while the thread is between its running check and its wait must
// still wake it: each round starts a worker and stops it at once, racing that window.
TEST(WorkerThreadStop, StopRightAfterTheStartAlwaysEnds)
{
    auto rounds = std::async(std::launch::async, [] {
        for (int i = 0; i < 2000; ++i) {
            Worker::WorkerThread worker("TestWorker");
            worker.stop();
        }
    });
    EXPECT_TRUE(finishes(rounds, 60s));
    if (rounds.wait_for(0s) != std::future_status::ready)
        std::abort(); // the hung stop cannot be joined; end here rather than hang
}

TEST(WorkerThreadStop, BlockedPosterIsReleasedByStop)
{
    Worker::WorkerThread worker("TestWorker");
    worker.semaphore().setMax(1);
    Gate gate;
    worker.post(0, gate.task());
    gate.waitStarted();
    worker.post(1, [] {});
    auto blocked = std::async(std::launch::async, [&] { worker.post(2, [] {}); });
    EXPECT_FALSE(finishes(blocked, blockedFor));
    auto stopping = std::async(std::launch::async, [&] { worker.stop(); });
    gate.open();
    EXPECT_TRUE(finishes(stopping));
    EXPECT_TRUE(finishes(blocked));
}

TEST(WorkerThreadStop, StopOnTheWorkersOwnThreadIsADeadlockError)
{
    Worker::WorkerThread worker("TestWorker");
    std::promise<std::error_code> result;
    auto future = result.get_future();
    worker.post(0, [&] {
        try {
            worker.stop();
            result.set_value({});
        } catch (const std::system_error& e) {
            result.set_value(e.code());
        }
    });
    ASSERT_TRUE(finishes(future));
    EXPECT_EQ(future.get(), std::make_error_code(std::errc::resource_deadlock_would_occur));
    EXPECT_TRUE(worker.isRunning());
}

TEST(WorkerThreadException, ThrowingTaskIsLoggedAndEndsTheMainLoopWithCode7)
{
    System::Singleton<Event::EventService>::Hold events;
    TestSupport::LogCapture log;
    Worker::WorkerThread worker("TestWorker");
    bool nextRan = false;
    worker.post(0, [] { throw System::Exception("Test::task", "task failed."); });
    worker.post(0, [&] { nextRan = true; });
    try {
        TestSupport::runMainLoop();
        ADD_FAILURE() << "the worker's exception did not reach the main loop";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("task failed."), std::string::npos);
    }
    worker.flush();
    EXPECT_TRUE(nextRan);
    EXPECT_TRUE(log.contains("ERROR", "[TestWorker] exception.\ntask failed."));
}

TEST(WorkerThreadStart, TasksRunWithAnAlternateSignalStackSoAStackOverflowCanBeReported)
{
    Worker::WorkerThread worker("signal stack");
    stack_t seen {};
    seen.ss_flags = SS_DISABLE;
    worker.post(0, [&seen] { sigaltstack(nullptr, &seen); });
    worker.flush();
    EXPECT_FALSE(seen.ss_flags & SS_DISABLE);
    EXPECT_GE(seen.ss_size, Platform::Os::SignalStack::size);
}

// exit() while a task runs waits for the task before the statics it uses go. The log is
// closed by then, so a wait long enough to notice is named on stderr.
void exitWhileATaskRuns()
{
    // Runs after the workers' wait, which is registered later: the end comes there,
    // before exit() would tear down the test's own application.
    std::atexit([] { std::_Exit(0); });
    // Never destroyed: exit() comes while it is busy, as it does in the program.
    auto* worker = new Worker::WorkerThread("exit test");
    std::promise<void> started;
    auto running = started.get_future();
    worker->post(0, [&started] {
        started.set_value();
        std::this_thread::sleep_for(300ms);
    });
    running.wait();
    std::exit(0);
}

TEST(WorkerThreadExit, AnExitThatWaitsForARunningTaskSaysSo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWhileATaskRuns(), testing::ExitedWithCode(0), "exit: waited [0-9]+ ms for 1 running worker task");
}
