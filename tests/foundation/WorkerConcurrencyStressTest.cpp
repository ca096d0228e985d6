// Several threads post, cancel and flush on one bounded worker at once, while its
// tasks post and send commands to a main thread that flushes the same worker.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/EventService.h"
#include "foundation/Singleton.h"
#include "foundation/WorkerThread.h"
#include "platform/gui/MainLoop.h"
#include "support/GuiApplication.h"

using Event::EventCommand;
using Event::EventService;
namespace Type = Event::EventCommandType;
using Platform::Gui::MainLoop;

namespace {

// The posting threads and the worker's tasks write these at the same time, so they are atomic; the
// totals are compared only after the worker has stopped.
struct Counts {
    std::atomic<int> posted { 0 };
    std::atomic<int> ran { 0 };
    std::atomic<int> destroyed { 0 };
    std::atomic<int> framesPosted { 0 };
    std::atomic<int> sendsRun { 0 };
    std::atomic<int> overfull { 0 };
};

// Counts its own end, whether its task ran, was cancelled or was discarded.
class Token {
public:
    explicit Token(Counts& counts)
        : counts_(counts)
    {
    }
    ~Token() { ++counts_.destroyed; }
    // A copy would count a second end for one post, so the copies of a task share a single token
    // through a shared_ptr.
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;

private:
    Counts& counts_;
};

} // namespace

TEST(WorkerConcurrencyStress, PostCancelFlushAndSendAtOnce)
{
    constexpr int posters = 4, tasksPerPoster = 1500, flushers = 2, flushesPerFlusher = 150, cancels = 400;
    System::Singleton<EventService>::Hold events;
    int framesSeen = 0, sendsSeen = 0; // main thread only
    // The address of framesSeen is the key under which this listener is removed at the end, before
    // the counter goes out of scope.
    events->frameReady.add(&framesSeen, [&](int, int) { ++framesSeen; });
    events->setCommandHandler(Type::relayout, [&](EventCommand&) { ++sendsSeen; });

    Counts counts;
    Worker::WorkerThread worker("StressWorker");
    worker.semaphore().setMax(8);

    // The token is captured by value, so it dies with the last copy of the task. That is why
    // destroyed can equal posted even when cancel removes tasks before they run.
    auto makeTask = [&](int index) {
        auto token = std::make_shared<Token>(counts);
        return [&, token, index] {
            ++counts.ran;
            if (worker.queueLength() > 8)
                ++counts.overfull;
            // Of a poster's 1500 tasks, the 15 with indexes 0, 100 up to 1400 post a frame and the
            // 6 with 0, 250 up to 1250 send, unless cancelled first.
            if (index % 100 == 0) {
                EventCommand command;
                command.value = index;
                EventService::postEventCommand(Type::previewFrame, command);
                ++counts.framesPosted;
            }
            if (index % 250 == 0) {
                EventCommand command;
                if (EventService::sendEventCommand(Type::relayout, command))
                    ++counts.sendsRun;
            }
        };
    };

    std::thread controller;
    // Started from inside the loop: a send between two runs of the loop is refused.
    MainLoop::post([&] {
        // Joining the threads on the main thread would block the loop that has to answer the
        // tasks' sends, so a separate thread waits for them.
        controller = std::thread([&] {
            std::vector<std::thread> threads;
            for (int p = 0; p < posters; ++p)
                threads.emplace_back([&, p] {
                    for (int i = 0; i < tasksPerPoster; ++i) {
                        ++counts.posted;
                        // Posters 0 to 3 begin at keys 0, 3, 2 and 1 and step through all four, so
                        // cancelling one key can hit tasks of different posters.
                        worker.post((p * 7 + i) % 4, makeTask(i));
                    }
                });
            threads.emplace_back([&] {
                for (int i = 0; i < cancels; ++i)
                    worker.cancel(i % 4);
            });
            for (int f = 0; f < flushers; ++f)
                threads.emplace_back([&] {
                    for (int i = 0; i < flushesPerFlusher; ++i) {
                        worker.flush();
                        if (i % 30 == 0)
                            MainLoop::post([&] { worker.flush(); });
                    }
                });
            for (auto& thread : threads)
                thread.join();
            // Waits for what is still queued before the loop is told to quit, since a leftover
            // task may still send to the main thread.
            worker.flush();
            MainLoop::quit();
        });
    });
    TestSupport::runMainLoop(std::chrono::seconds(120));
    controller.join();
    worker.stop();

    EXPECT_EQ(counts.posted.load(), posters * tasksPerPoster);
    EXPECT_EQ(counts.destroyed.load(), counts.posted.load()); // nothing leaked
    // Cancelled tasks end without running, so ran may be lower than posted.
    EXPECT_LE(counts.ran.load(), counts.posted.load());
    EXPECT_EQ(counts.overfull.load(), 0);
    EXPECT_EQ(framesSeen, counts.framesPosted.load());
    EXPECT_EQ(sendsSeen, counts.sendsRun.load());
    events->removeInstance(&framesSeen);
}
