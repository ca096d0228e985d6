// The watch over requests to end that the main thread does not take up.
#include "app/TerminateRequestWatch.h"

#include "foundation/Log.h"
#include "platform/gui/Application.h"
#include "plugin/FatalFaultHandler.h"

namespace App {

TerminateRequestWatch::TerminateRequestWatch(std::chrono::milliseconds grace)
    : grace_(grace)
    , thread_([this] { watch(); })
{
}

TerminateRequestWatch::~TerminateRequestWatch()
{
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TerminateRequestWatch::watch()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; }))
            return;
        const auto request = Platform::Gui::Application::unansweredTerminateRequest();
        if (request.signal == 0 || request.milliseconds < grace_.count())
            continue;
        System::Log::error("App::TerminateRequestWatch::watch",
            "signal %d has waited %lld ms for the blocked main thread: the work is saved, the program ends.",
            request.signal, request.milliseconds);
        Plugin::FatalFaultHandler::endUnansweredRequest(request.signal, request.milliseconds);
    }
}

} // namespace App
