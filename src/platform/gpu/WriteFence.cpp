// Write fences shared by textures and buffers.
#include "platform/gpu/WriteFence.h"

#include "platform/gpu/Context.h"
#include "platform/gpu/Fence.h"

namespace Platform::Gpu {

WriteFence::WriteFence() = default;

// The fences go with their last holder (the owner's destructor makes sure a context is
// current).
WriteFence::~WriteFence() = default;

// A fence replaced here goes after the mutex is let go: its destructor takes the driver
// lock, which callers of waitForWrites hold while they take the mutex, so dropping it
// under the mutex could deadlock two contexts.

void WriteFence::markRead(Context& reader)
{
    // Placed (and flushed), so a context that waits on it never waits on commands not yet sent.
    std::shared_ptr<Fence> fence = Fence::place();
    std::lock_guard lock(mutex_);
    for (ReadFence& read : reads_) {
        if (read.reader == reader.serial()) {
            read.fence.swap(fence);
            return; // the lock goes first, then the replaced fence
        }
    }
    reads_.push_back({ reader.serial(), std::move(fence) });
}

void WriteFence::waitForReads(Context& writer)
{
    std::vector<ReadFence> reads;
    {
        std::lock_guard lock(mutex_);
        reads.swap(reads_);
    }
    // Outside the mutex: a wait lets go of the driver, and the mutex is taken under it.
    for (const ReadFence& read : reads) {
        if (read.reader != writer.serial())
            read.fence->order();
    }
}

void WriteFence::markWritten(Context& writer)
{
    // Placed (and flushed), so another context can wait on it: a context sees another's
    // changes to a shared object only once the writer flushed them.
    std::shared_ptr<Fence> fence = Fence::place();
    std::lock_guard lock(mutex_);
    fence_.swap(fence);
    writer_ = writer.serial();
}

void WriteFence::waitForWrites(Context& reader)
{
    std::shared_ptr<Fence> fence;
    {
        std::lock_guard lock(mutex_);
        if (fence_ != nullptr && writer_ != reader.serial())
            fence = fence_;
    }
    if (fence)
        fence->order();
}

} // namespace Platform::Gpu
