// Event::EventInstance.
#include "foundation/EventInstance.h"

#include "foundation/EventService.h"
#include "foundation/Singleton.h"

namespace Event {

EventInstance::EventInstance()
    : eventService_(System::Singleton<EventService>::findInstance())
{
}

EventInstance::~EventInstance()
{
    // Null when no service existed at construction; otherwise the service must outlive this
    // object, since the pointer is kept.
    if (eventService_)
        eventService_->removeInstance(this);
}

} // namespace Event
