// The fence of the last write to a shared texture or buffer, so a context other than
// the writer waits for that write before it reads or writes the object.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform::Gpu {

class Context;
class Fence;

class WriteFence {
public:
    WriteFence();
    ~WriteFence();
    WriteFence(const WriteFence&) = delete;
    WriteFence& operator=(const WriteFence&) = delete;

    // After writer's commands that changed the object: fences and flushes them.
    void markWritten(Context& writer);
    // Before reader's first command on the object since another context wrote it.
    void waitForWrites(Context& reader);
    // After reader's commands that read the object (fenced; the writer's next flush sends it).
    void markRead(Context& reader);
    // Before writer's first command that overwrites an object other contexts may still
    // be reading, as a texture given back to a pool for reuse is.
    void waitForReads(Context& writer);

private:
    struct ReadFence {
        uint64_t reader = 0;
        std::shared_ptr<Fence> fence;
    };

    // Guards the fields below only: a wait takes its fence out and waits without it.
    std::mutex mutex_;
    std::vector<ReadFence> reads_; // the last read of each context
    std::shared_ptr<Fence> fence_;
    uint64_t writer_ = 0; // serial of the context that wrote last
};

} // namespace Platform::Gpu
