// The watch over plug-in calls that do not return.
#include "plugin/HungCallWatch.h"

#include "plugin/FatalFaultHandler.h"

namespace Plugin {

HungCallWatch::HungCallWatch(std::chrono::milliseconds limit)
    : limit_(limit)
    // Once a call is ended the process is on its way out: nothing more to watch.
    , thread_(std::chrono::milliseconds(100), [this] { return FatalFaultHandler::endCallHungFor(limit_.count()) == 0; })
{
}

} // namespace Plugin
