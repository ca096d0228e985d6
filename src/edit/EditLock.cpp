// The edit lock's reader/writer admission (see the header for the fairness policy).
#include "edit/EditLock.h"

#include "foundation/Exception.h"
#include "platform/os/LockedCopy.h"

namespace Edit {

namespace {
// Which lock this thread holds exclusively, and how many shared holds it has, to turn a
// writer waiting on itself into an error.
thread_local const EditLock* exclusiveHeld = nullptr;
thread_local int sharedHeld = 0;
} // namespace

void EditLock::lock()
{
    if (exclusiveHeld == this || sharedHeld > 0)
        throw System::Exception("Edit::EditLock::lock", "edit lock is already held by this thread.");
    std::unique_lock guard(mutex_);
    ++writersWaiting_;
    writerGate_.wait(guard, [this] { return !writer_ && readers_ == 0; });
    --writersWaiting_;
    writer_ = true;
    exclusiveHeld = this;
}

void EditLock::unlock()
{
    {
        std::lock_guard guard(mutex_);
        writer_ = false;
    }
    exclusiveHeld = nullptr;
    readerGate_.notify_all();
    writerGate_.notify_one();
}

void EditLock::lockShared()
{
    if (exclusiveHeld == this)
        throw System::Exception("Edit::EditLock::lockShared", "edit lock is already held by this thread.");
    std::unique_lock guard(mutex_);
    ++readersWaiting_;
    readerGate_.wait(guard, [this] { return !writer_ && (readers_ > 0 || writersWaiting_ == 0); });
    --readersWaiting_;
    ++readers_;
    ++sharedHeld;
}

void EditLock::unlockShared()
{
    bool last = false;
    {
        std::lock_guard guard(mutex_);
        last = --readers_ == 0;
    }
    --sharedHeld;
    if (last) {
        writerGate_.notify_one();
        readerGate_.notify_all(); // readers held back for a writer that may have given up waiting
    }
}

bool EditLock::writerInside() const { return Platform::Os::lockedCopy(mutex_, writer_); }

} // namespace Edit
