// The fence of the last write to a shared texture or buffer, so a context other than
// the writer waits for that write before it reads or writes the object.
#pragma once

#include <cstdint>
#include <mutex>

namespace Platform::Gpu {

class Context;

class WriteFence {
public:
    WriteFence() = default;
    // Needs a current context (the owner's destructor makes sure of it).
    ~WriteFence();
    WriteFence(const WriteFence&) = delete;
    WriteFence& operator=(const WriteFence&) = delete;

    // After writer's commands that changed the object: fences and flushes them.
    void markWritten(Context& writer);
    // Before reader's first command on the object since another context wrote it.
    void waitForWrites(Context& reader);

private:
    std::mutex mutex_;
    void* fence_ = nullptr;
    uint64_t writer_ = 0; // serial of the context that wrote last
};

} // namespace Platform::Gpu
