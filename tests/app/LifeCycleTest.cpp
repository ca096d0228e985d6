// The order of start-up and release: a failure at any step releases exactly the steps
// started before it, newest first; a failing release does not keep the others alive.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/LifeCycle.h"

namespace {

struct Recorder {
    std::vector<std::string> events;
    App::LifeCycle steps;
    explicit Recorder(int count, int failingStart = -1, int failingRelease = -1)
    {
        for (int i = 0; i < count; ++i) {
            const std::string name = "s" + std::to_string(i);
            steps.add(
                name,
                [this, name, i, failingStart] {
                    if (i == failingStart)
                        throw std::runtime_error("cannot start " + name);
                    events.push_back("start " + name);
                },
                [this, name, i, failingRelease] {
                    events.push_back("release " + name);
                    if (i == failingRelease)
                        throw std::runtime_error("cannot release " + name);
                });
        }
    }
};

TEST(LifeCycle, StartsInOrderAndReleasesInReverse)
{
    Recorder run(3);
    run.steps.start();
    run.steps.release();
    EXPECT_EQ(run.events,
        (std::vector<std::string> { "start s0", "start s1", "start s2", "release s2", "release s1", "release s0" }));
    // Nothing is left started: a second release releases nothing.
    const auto released = run.events;
    run.steps.release();
    EXPECT_EQ(run.events, released);
}

TEST(LifeCycle, AFailureAtEachStepReleasesOnlyWhatStarted)
{
    const int count = 4;
    for (int failing = 0; failing < count; ++failing) {
        SCOPED_TRACE(failing);
        Recorder run(count, failing);
        EXPECT_THROW(run.steps.start(), std::runtime_error);
        std::vector<std::string> expected;
        for (int i = 0; i < failing; ++i)
            expected.push_back("start s" + std::to_string(i));
        for (int i = failing - 1; i >= 0; --i)
            expected.push_back("release s" + std::to_string(i));
        EXPECT_EQ(run.events, expected);
        run.steps.release(); // nothing is left started to release again
        EXPECT_EQ(run.events, expected);
    }
}

TEST(LifeCycle, AFailingReleaseStillReleasesTheOthersAndIsReported)
{
    Recorder run(3, -1, 1);
    run.steps.start();
    EXPECT_THROW(run.steps.release(), std::runtime_error);
    EXPECT_EQ(run.events,
        (std::vector<std::string> { "start s0", "start s1", "start s2", "release s2", "release s1", "release s0" }));
}

TEST(LifeCycle, TheWatchSeesEachStepBeforeItStarts)
{
    Recorder run(2);
    std::vector<std::string> seen;
    run.steps.setStepWatch([&](const std::string& name) {
        seen.push_back(name);
        if (name == "s1")
            throw std::runtime_error("stopped by the watch");
    });
    EXPECT_THROW(run.steps.start(), std::runtime_error);
    EXPECT_EQ(seen, (std::vector<std::string> { "s0", "s1" }));
    EXPECT_EQ(run.events, (std::vector<std::string> { "start s0", "release s0" }));
}

} // namespace

// The first steps are released after the logger: a slow one there (the settings file
// synced to a slow disk) is still named, on stderr; a quick one adds no line.
TEST(LifeCycle, ASlowReleaseAfterTheLogClosedIsNamedOnStderr)
{
    struct Case {
        int releaseMs;
        bool named;
    } cases[] = { { 150, true }, { 0, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.releaseMs);
        App::LifeCycle steps;
        steps.add(
            "settings", [] {}, [&c] { std::this_thread::sleep_for(std::chrono::milliseconds(c.releaseMs)); });
        steps.start();
        testing::internal::CaptureStderr();
        steps.release();
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(written.find("release of settings took ") != std::string::npos, c.named) << written;
    }
}
