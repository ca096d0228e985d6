// The watch over what could keep the program from ending.
#include "plugin/ProgramWatch.h"

#include <unistd.h>

#include <cstdio>

#include "foundation/Log.h"
#include "platform/gui/Application.h"
#include "plugin/FatalFaultHandler.h"

namespace Plugin {

// The thread runs look() every 100 ms, and as the last member it starts once the limits and the
// mutex exist.
ProgramWatch::ProgramWatch(std::chrono::milliseconds hangLimit)
    : hangLimit_(hangLimit)
    , thread_(std::chrono::milliseconds(100), [this] { return look(); })
{
}

void ProgramWatch::watchRequests(std::chrono::milliseconds grace)
{
    const std::lock_guard lock(mutex_);
    grace_ = grace;
}

void ProgramWatch::stopWatchingRequests()
{
    const std::lock_guard lock(mutex_);
    grace_ = std::chrono::milliseconds(0);
}

// All three values change under one lock, so a look sees either none or all of them. lastWords
// later runs with that lock held, so it must not call back into this object's setters.
void ProgramWatch::watchTheEnd(std::chrono::milliseconds limit, std::function<void()> lastWords, std::string keptWork)
{
    const std::lock_guard lock(mutex_);
    endLimit_ = limit;
    lastWords_ = std::move(lastWords);
    keptWork_ = std::move(keptWork);
}

bool ProgramWatch::look()
{
    // Looks on after a call was sent the signal to end it: a thread that does not take it
    // is ended from here.
    FatalFaultHandler::endCallHungFor(hangLimit_.count());
    // Taken only after the hung-call check, which reads nothing but the constant hangLimit_.
    std::unique_lock lock(mutex_);
    if (grace_.count() > 0) {
        const auto request = Platform::Gui::Application::unansweredTerminateRequest();
        // With a grace of 5000 ms, a signal that has waited 4950 ms is left for the next look.
        if (request.signal != 0 && request.milliseconds >= grace_.count()) {
            // Released first, so the main thread can still enter the setters while the request is
            // being ended.
            lock.unlock();
            System::Log::error("Plugin::ProgramWatch::look",
                "signal %d has waited %lld ms for the blocked main thread: the work is saved, the program ends.",
                request.signal, request.milliseconds);
            FatalFaultHandler::endUnansweredRequest(request.signal, request.milliseconds);
        }
    }
    if (endLimit_.count() > 0) {
        const long long running = FatalFaultHandler::oldestCallMilliseconds();
        if (running >= endLimit_.count())
            endWithoutWaiting(running, lastWords_, keptWork_); // under the lock: nothing changes them now
    }
    return true;
}

// Leaves through _exit, which runs no static destructors or exit handlers and joins no thread, as
// any of these could wait for the stuck call. What must still happen belongs in lastWords.
void ProgramWatch::endWithoutWaiting(
    long long running, const std::function<void()>& lastWords, const std::string& keptWork)
{
    const std::string kept = keptWork.empty() ? "no unsaved work was kept" : "the work is kept in " + keptWork;
    System::Log::error("Plugin::ProgramWatch::look",
        "a plug-in call has not returned for %lld ms: the program ends without waiting for it; %s", running,
        kept.c_str());
    std::fprintf(stderr, "vetrel2 stopped without waiting for a plug-in call (%lld ms); %s\n", running, kept.c_str());
    if (lastWords)
        lastWords();
    ::_exit(0);
}

} // namespace Plugin
