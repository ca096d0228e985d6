// Write fences shared by textures and buffers.
#define GL_GLEXT_PROTOTYPES
#include "platform/gpu/WriteFence.h"

#include "platform/gpu/Context.h"

#include <GL/glcorearb.h>

namespace Platform::Gpu {

WriteFence::~WriteFence()
{
    if (fence_ != nullptr)
        glDeleteSync(static_cast<GLsync>(fence_));
}

void WriteFence::markWritten(Context& writer)
{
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
    std::lock_guard lock(mutex_);
    if (fence_ != nullptr && writer_ != reader.serial())
        glWaitSync(static_cast<GLsync>(fence_), 0, GL_TIMEOUT_IGNORED);
}

} // namespace Platform::Gpu
