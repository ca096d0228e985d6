// The edit lock: held exclusively by the one update section on the main thread, shared by
// the render workers and read-only plug-in calls.
//
// Fairness: a reader joins while other readers are inside, even when a writer waits; a
// waiting writer goes first only at a moment when no reader is inside, and then new
// readers wait behind it. Render threads hold the lock shared while they wait for other
// workers that may take it shared as well: such a nested reader always finds a reader
// inside and is let in, so a queued writer can never close the circle into a deadlock.
// The writer cannot starve for long either: before it asks, it stops playback, which
// cancels and flushes the render tasks, so the readers drain within one frame each.
// Not recursive for the writer: a thread that holds the lock and asks for it
// exclusively gets an exception instead of waiting for itself forever.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Edit {

class EditLock {
public:
    EditLock() = default;
    EditLock(const EditLock&) = delete;
    EditLock& operator=(const EditLock&) = delete;

    void lock();
    void unlock();
    void lockShared();
    void unlockShared();

    // Whether the one writer is inside.
    bool writerInside() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable readerGate_;
    std::condition_variable writerGate_;
    int readers_ = 0;
    int writersWaiting_ = 0;
    int readersWaiting_ = 0;
    bool writer_ = false;
    friend struct EditLockProbe; // tests read who is inside and who waits
};

} // namespace Edit
