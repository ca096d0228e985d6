// System::Timer (thread timers of the main thread) and Sync::Timer (waitable
// timers watched by the main loop).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "foundation/Exception.h"
#include "foundation/SyncTimer.h"
#include "foundation/Timer.h"
#include "platform/gui/MainLoop.h"
#include "support/GuiApplication.h"
#include "support/WatchedDescriptors.h"

using Platform::Gui::MainLoop;

// Setting a timer whose id is not 0 keeps the id and replaces both the interval and the callback.
// The first interval is far too long to run out during the test, so the loop can end only through
// the second callback, on its second tick.
TEST(SystemTimer, SetWritesAnIdAndSetAgainRestartsItWithTheNewCallback)
{
    uintptr_t id = 0;
    int firstTicks = 0, secondTicks = 0;
    System::Timer::set(id, 1000000, [&] { ++firstTicks; });
    ASSERT_NE(id, 0u);
    const uintptr_t original = id;
    System::Timer::set(id, 1, [&] {
        if (++secondTicks == 2)
            MainLoop::quit();
    });
    EXPECT_EQ(id, original);
    TestSupport::runMainLoop();
    EXPECT_EQ(firstTicks, 0);
    EXPECT_EQ(secondTicks, 2);
    System::Timer::clear(id);
    EXPECT_EQ(id, 0u);
}

TEST(SystemTimer, ClearOnZeroDoesNothingAndAClearedTimerCallsNothing)
{
    uintptr_t none = 0;
    EXPECT_NO_THROW(System::Timer::clear(none));
    EXPECT_EQ(none, 0u);

    // The cleared timer had the shorter interval, so three ticks of the other leave it ample time
    // to fire if it were still set. The other timer also ends the loop.
    uintptr_t cleared = 0, other = 0;
    int clearedTicks = 0, otherTicks = 0;
    System::Timer::set(cleared, 1, [&] { ++clearedTicks; });
    System::Timer::clear(cleared);
    EXPECT_EQ(cleared, 0u);
    System::Timer::set(other, 5, [&] {
        if (++otherTicks == 3)
            MainLoop::quit();
    });
    TestSupport::runMainLoop();
    System::Timer::clear(other);
    EXPECT_EQ(clearedTicks, 0);
}

TEST(SystemTimer, CallbackMayClearItsOwnTimer)
{
    uintptr_t id = 0;
    auto held = std::make_shared<int>(42);
    int seen = 0;
    // The callback holds the value through its own shared pointer. Once the test drops its copy
    // below, the callback is the only owner, so the weak pointer shows when the callback itself is
    // destroyed.
    System::Timer::set(id, 1, [&id, &seen, held] {
        System::Timer::clear(id);
        // Still alive: the callback and what it holds are kept until it returns.
        seen = *held;
        MainLoop::quit();
    });
    std::weak_ptr<int> watch = held;
    held.reset();
    TestSupport::runMainLoop();
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(seen, 42);
    // With the timer cleared and its callback returned, nothing keeps the value any longer.
    EXPECT_TRUE(watch.expired());
}

TEST(SystemTimer, ClearOfAnIdThatIsNotSetThrows)
{
    uintptr_t stale = 0;
    System::Timer::set(stale, 1000, [] {});
    // The clear sets the id passed to it to 0, and clearing 0 does nothing, so a copy is needed to
    // present an id that is no longer set.
    uintptr_t copy = stale;
    System::Timer::clear(stale);
    try {
        System::Timer::clear(copy);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("killTimer() failed."), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("System::Timer::clear()"), std::string::npos);
    }
}

TEST(SyncTimer, TicksOnTheMainThreadUntilCleared)
{
    int ticks = 0;
    Sync::Timer timer([&] {
        EXPECT_TRUE(MainLoop::isMainThread());
        if (++ticks == 3)
            MainLoop::quit();
    });
    timer.setInterval(2);
    EXPECT_TRUE(timer.isActive());
    // Counted once the loop's own descriptors exist, which the first watch may have made.
    const size_t watched = TestSupport::watchedDescriptors();
    TestSupport::runMainLoop();
    EXPECT_EQ(ticks, 3);
    timer.clear();
    EXPECT_FALSE(timer.isActive());
    // One descriptor fewer than while the timer ran. One left behind would stay watched by the
    // main loop after the timer has stopped.
    EXPECT_EQ(TestSupport::watchedDescriptors(), watched - 1) << "the clear takes the timer's descriptor back";
}

TEST(SyncTimer, StartingOffTheMainThreadFails)
{
    Sync::Timer timer([] {});
    std::string failure;
    // The exception is caught inside the thread because one that leaves a thread's function ends
    // the program. The join comes before the text is read, so the two threads never touch it at
    // once.
    std::thread([&] {
        try {
            timer.setInterval(10);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }).join();
    EXPECT_NE(failure.find("addWaitHandle() failed."), std::string::npos);
    EXPECT_FALSE(timer.isActive());
}
