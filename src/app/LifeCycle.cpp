#include "app/LifeCycle.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "foundation/Log.h"
#include "foundation/Logger.h"
#include "foundation/Singleton.h"
#include "foundation/SlowWait.h"

namespace App {
namespace {

// The first steps (the settings, whose file is synced to the disk as it is written, and
// the desktop application) are released after the logger: their time goes to stderr,
// where the program's closing line goes too.
void reportSlowRelease(const std::string& name, long long took)
{
    if (System::Singleton<System::Logger>::findInstance())
        System::Log::info("App::LifeCycle::release", "release of %s took %lld ms", name.c_str(), took);
    else
        std::fprintf(stderr, "release of %s took %lld ms\n", name.c_str(), took);
}

} // namespace

void LifeCycle::add(std::string name, std::function<void()> start, std::function<void()> release)
{
    steps_.push_back({ std::move(name), std::move(start), std::move(release) });
}

std::vector<std::string> LifeCycle::names() const
{
    std::vector<std::string> names;
    for (const Step& step : steps_)
        names.push_back(step.name);
    return names;
}

void LifeCycle::start()
{
    try {
        while (started_ < steps_.size()) {
            Step& step = steps_[started_];
            System::Log::info("App::LifeCycle::start", "start-up %zu: %s", started_ + 1, step.name.c_str());
            if (watch_)
                watch_(step.name);
            if (step.start)
                step.start();
            ++started_;
        }
    } catch (const std::exception& e) {
        System::Log::error(
            "App::LifeCycle::start", "start-up failed at %s: %s", steps_[started_].name.c_str(), e.what());
        if (failureWatch_)
            failureWatch_(e);
        try {
            release();
        } catch (const std::exception& second) {
            // The start-up failure is the one the user is told about; this one is in the log.
            System::Log::error("App::LifeCycle::start", "release after a failed start-up: %s", second.what());
        }
        throw;
    }
}

void LifeCycle::release()
{
    std::exception_ptr first;
    while (started_ > 0) {
        Step& step = steps_[--started_];
        System::Log::info("App::LifeCycle::release", "release: %s", step.name.c_str());
        if (releaseWatch_)
            releaseWatch_(step.name);
        if (!step.release)
            continue;
        try {
            // A release that keeps the process alive after the window went is named with
            // its time, so a slow end can be told from a hung one.
            const auto begun = std::chrono::steady_clock::now();
            step.release();
            const long long took = System::millisecondsSince(begun);
            if (took >= System::slowWaitMs)
                reportSlowRelease(step.name, took);
        } catch (const std::exception& e) {
            System::Log::error("App::LifeCycle::release", "release of %s failed: %s", step.name.c_str(), e.what());
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

} // namespace App
