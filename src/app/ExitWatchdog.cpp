// The watch over the program's end.
#include "app/ExitWatchdog.h"

#include <unistd.h>

#include <cstdio>

#include "foundation/Log.h"
#include "plugin/FatalFaultHandler.h"

namespace App {

// Members are initialised in the order of their declaration: the thread comes last because look()
// may run at once and reads the other three.
ExitWatchdog::ExitWatchdog(std::chrono::milliseconds limit, std::function<void()> lastWords, std::string keptWork)
    : limit_(limit)
    , lastWords_(std::move(lastWords))
    , keptWork_(std::move(keptWork))
    , thread_(std::chrono::milliseconds(100), [this] { return look(); })
{
}

bool ExitWatchdog::look()
{
    const long long running = Plugin::FatalFaultHandler::oldestCallMilliseconds();
    // With a limit of 10000, a call at 9999 ms is left alone and one at 10000 ms ends the process.
    if (running < limit_.count())
        return true;
    const std::string kept = keptWork_.empty() ? "no unsaved work was kept" : "the work is kept in " + keptWork_;
    System::Log::error("App::ExitWatchdog::look",
        "a plug-in call has not returned for %lld ms: the program ends without waiting for it; %s", running,
        kept.c_str());
    // Everything to be said comes before _exit, which runs no destructors and so joins no thread.
    std::fprintf(stderr, "vetrel2 stopped without waiting for a plug-in call (%lld ms); %s\n", running, kept.c_str());
    if (lastWords_)
        lastWords_();
    ::_exit(0);
}

} // namespace App
