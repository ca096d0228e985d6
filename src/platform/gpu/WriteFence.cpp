// Write fences shared by textures and buffers.
#define GL_GLEXT_PROTOTYPES
#include "platform/gpu/WriteFence.h"

#include "platform/gpu/Context.h"
#include "platform/gpu/DriverLock.h"

#include <GL/glcorearb.h>

namespace Platform::Gpu {

WriteFence::~WriteFence()
{
    DriverLock::Scope driver;
    if (fence_ != nullptr)
        glDeleteSync(static_cast<GLsync>(fence_));
    for (const ReadFence& read : reads_)
        glDeleteSync(static_cast<GLsync>(read.fence));
}

void WriteFence::markRead(Context& reader)
{
    DriverLock::Scope driver;
    // Flushed, so a context that waits on it never waits on commands not yet sent.
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    std::lock_guard lock(mutex_);
    for (ReadFence& read : reads_) {
        if (read.reader == reader.serial()) {
            glDeleteSync(static_cast<GLsync>(read.fence));
            read.fence = fence;
            return;
        }
    }
    reads_.push_back({ reader.serial(), fence });
}

void WriteFence::waitForReads(Context& writer)
{
    DriverLock::Scope driver;
    std::lock_guard lock(mutex_);
    for (const ReadFence& read : reads_) {
        if (read.reader != writer.serial())
            glWaitSync(static_cast<GLsync>(read.fence), 0, GL_TIMEOUT_IGNORED);
        glDeleteSync(static_cast<GLsync>(read.fence));
    }
    reads_.clear();
}

void WriteFence::markWritten(Context& writer)
{
    DriverLock::Scope driver;
    // Flushed, so another context can wait on it: a context sees another's changes
    // to a shared object only once the writer flushed them.
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    std::lock_guard lock(mutex_);
    if (fence_ != nullptr)
        glDeleteSync(static_cast<GLsync>(fence_));
    fence_ = fence;
    writer_ = writer.serial();
}

void WriteFence::waitForWrites(Context& reader)
{
    DriverLock::Scope driver;
    std::lock_guard lock(mutex_);
    if (fence_ != nullptr && writer_ != reader.serial())
        glWaitSync(static_cast<GLsync>(fence_), 0, GL_TIMEOUT_IGNORED);
}

} // namespace Platform::Gpu
