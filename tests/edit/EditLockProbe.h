// What the tests read of an edit lock to order their threads and to check that nobody is
// left inside: the readers inside, and the readers and writers waiting.
#pragma once

#include <mutex>

#include "edit/EditLock.h"

namespace Edit {

struct EditLockProbe {
    static int readers(const EditLock& lock) { return locked(lock, lock.readers_); }
    static int readersWaiting(const EditLock& lock) { return locked(lock, lock.readersWaiting_); }
    static int writersWaiting(const EditLock& lock) { return locked(lock, lock.writersWaiting_); }

private:
    static int locked(const EditLock& lock, const int& count)
    {
        std::lock_guard guard(lock.mutex_);
        return count;
    }
};

} // namespace Edit
