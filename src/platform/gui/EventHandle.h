// A kernel event counter (eventfd) that the main loop and worker threads wait on:
// either a manual-reset signal or a counting semaphore.
#pragma once

#include <cstdint>

namespace Platform::Gui {

class EventHandle {
public:
    enum class Mode {
        signal, // readable while set; reset() clears it
        semaphore, // each tryTake() takes one unit of the count
    };

    EventHandle() = default;
    ~EventHandle();
    EventHandle(const EventHandle&) = delete;
    EventHandle& operator=(const EventHandle&) = delete;

    // Creates the descriptor; returns 0 or the errno of eventfd.
    int create(Mode mode, unsigned initialCount);
    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Adds count to the counter; returns 0 or the errno of write.
    int signal(uint64_t count = 1);
    // Empties the counter (signal mode).
    void reset();
    // Takes one unit without blocking; false when the counter is 0.
    bool tryTake();
    // Blocks until the counter is not 0; returns 0 or the errno of poll.
    // On the main thread, commands sent by other threads run while it waits.
    int wait() const;

private:
    int fd_ = -1;
};

} // namespace Platform::Gui
