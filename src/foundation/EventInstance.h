// Event::EventInstance: the base of every object that registers listeners; its
// destructor takes them all back.
#pragma once

namespace Event {

class EventService;

class EventInstance {
public:
    EventInstance(); // takes the current event service
    virtual ~EventInstance();
    EventInstance(const EventInstance&) = delete;
    EventInstance& operator=(const EventInstance&) = delete;

    // The owner under which this object registers its callbacks.
    const void* eventOwner() const { return this; }

protected:
    EventService* eventService_;
};

} // namespace Event
