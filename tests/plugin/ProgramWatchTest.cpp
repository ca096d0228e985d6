// The program's end with a worker stuck in a plug-in call that never returns: the join
// of that worker would wait for ever, so the watch ends the process once the call has
// run past the end's limit, after its last words. A call that returns in time ends
// nothing, and nor does one that runs long before the end begins.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "plugin/CallPlugin.h"
#include "plugin/FatalFaultHandler.h"
#include "plugin/ProgramWatch.h"

namespace {

using namespace std::chrono_literals;

// A worker inside a guarded plug-in call for the given time (or for ever).
std::thread pluginWorker(std::atomic<bool>& inside, std::chrono::milliseconds length, bool forever)
{
    return std::thread([&inside, length, forever] {
        Plugin::callPlugin<void>(
            [&] {
                inside = true;
                const auto end = std::chrono::steady_clock::now() + length;
                while (forever || std::chrono::steady_clock::now() < end)
                    std::this_thread::sleep_for(5ms);
            },
            "table.func_read_video", "Plugin::ExternalInputPlugin::ExternalInputFile::readVideo", L"endless");
    });
}

TEST(ProgramWatchDeathTest, AWorkerStuckInAPluginCallDoesNotKeepTheEndWaiting)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The message says where the user finds the work.
    struct Case {
        const char* keptWork;
        const char* said;
    } cases[] = {
        { "/home/u/film.vtp2", "the work is kept in /home/u/film.vtp2\nlast words" },
        { "", "no unsaved work was kept\nlast words" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keptWork);
        EXPECT_EXIT(
            {
                std::atomic<bool> inside { false };
                std::thread worker = pluginWorker(inside, 0ms, true);
                while (!inside)
                    std::this_thread::sleep_for(1ms);
                Plugin::ProgramWatch watch(Plugin::ProgramWatch::defaultHangLimit);
                watch.watchTheEnd(
                    300ms, [] { std::fprintf(stderr, "last words\n"); }, c.keptWork);
                worker.join(); // as the shut-down joins its workers
            },
            testing::ExitedWithCode(0), c.said);
    }
}

TEST(ProgramWatch, CallsThatReturnInTimeEndNothing)
{
    std::atomic<bool> inside { false };
    std::thread worker = pluginWorker(inside, 100ms, false);
    while (!inside)
        std::this_thread::sleep_for(1ms);
    // The call is listed from its start; its age counts in whole milliseconds, so it may
    // still read 0 right after the call began.
    std::this_thread::sleep_for(5ms);
    EXPECT_GT(Plugin::FatalFaultHandler::oldestCallMilliseconds(), 0);
    bool spoke = false;
    {
        Plugin::ProgramWatch watch(Plugin::ProgramWatch::defaultHangLimit);
        watch.watchTheEnd(2000ms, [&spoke] { spoke = true; });
        worker.join();
    }
    EXPECT_FALSE(spoke);
    EXPECT_EQ(Plugin::FatalFaultHandler::oldestCallMilliseconds(), 0) << "the finished call is off the list";
}

} // namespace
