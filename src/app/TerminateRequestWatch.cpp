// The watch over requests to end that the main thread does not take up.
#include "app/TerminateRequestWatch.h"

#include "foundation/Log.h"
#include "platform/gui/Application.h"
#include "plugin/FatalFaultHandler.h"

namespace App {

// grace_ is set before thread_ is built, because the polling thread can call look() at once and
// look() reads the grace.
TerminateRequestWatch::TerminateRequestWatch(std::chrono::milliseconds grace)
    : grace_(grace)
    , thread_(std::chrono::milliseconds(100), [this] { return look(); })
{
}

bool TerminateRequestWatch::look() const
{
    const auto request = Platform::Gui::Application::unansweredTerminateRequest();
    // Signal 0 means no request waits. With a grace of 5000 ms, a request 4900 ms old is still
    // left to the main thread, and one at 5000 ms is acted on.
    if (request.signal == 0 || request.milliseconds < grace_.count())
        return true;
    System::Log::error("App::TerminateRequestWatch::look",
        "signal %d has waited %lld ms for the blocked main thread: the work is saved, the program ends.",
        request.signal, request.milliseconds);
    Plugin::FatalFaultHandler::endUnansweredRequest(request.signal, request.milliseconds);
    return true;
}

} // namespace App
