// The watch over plug-in calls that do not return.
#include "plugin/HungCallWatch.h"

#include "plugin/FatalFaultHandler.h"

namespace Plugin {

HungCallWatch::HungCallWatch(std::chrono::milliseconds limit)
    : limit_(limit)
    , thread_([this] { watch(); })
{
}

HungCallWatch::~HungCallWatch()
{
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void HungCallWatch::watch()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; }))
            return;
        // Once a call is ended the process is on its way out: nothing more to watch.
        if (FatalFaultHandler::endCallHungFor(limit_.count()) != 0)
            return;
    }
}

} // namespace Plugin
