// The watch over plug-in calls that do not return.
#include "plugin/HungCallWatch.h"

#include "plugin/FatalFaultHandler.h"

namespace Plugin {

HungCallWatch::HungCallWatch(std::chrono::milliseconds limit)
    : limit_(limit)
    // Looks on after a call was sent the signal to end it: a thread that does not take it
    // is ended from here.
    , thread_(std::chrono::milliseconds(100), [this] {
        FatalFaultHandler::endCallHungFor(limit_.count());
        return true;
    })
{
}

} // namespace Plugin
