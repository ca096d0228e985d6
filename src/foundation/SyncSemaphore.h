// Sync::Semaphore: the counter that bounds a worker's queue.
#pragma once

#include "platform/gui/EventHandle.h"

namespace Sync {

class Semaphore {
public:
    Semaphore() = default;
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Creates the counter with count units when there is none yet and count is not
    // 0; otherwise does nothing. Throws "eventfd" in "Sync::Semaphore::setMax".
    void setMax(int count);
    bool exists() const { return handle_.valid(); }
    int max() const { return max_; }

    // Takes one unit, blocking while there is none; throws "poll" in
    // "Sync::Semaphore::acquire". On the main thread sent commands keep running.
    void acquire();
    // Gives back count units.
    void release(int count);

private:
    Platform::Gui::EventHandle handle_;
    int max_ = 0;
};

} // namespace Sync
