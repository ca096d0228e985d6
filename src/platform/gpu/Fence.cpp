// Fences of the renderer's queue, waited for without holding the driver.
#define GL_GLEXT_PROTOTYPES
#include "platform/gpu/Fence.h"

#include "platform/gpu/Context.h"
#include "platform/gpu/DriverLock.h"

#include <GL/glcorearb.h>

namespace Platform::Gpu {

namespace {

// Rounds whenRendererIdle waits before it calls anyway (and the driver then waits for what
// came meanwhile itself): two threads drawing without a pause never leave it idle for long.
constexpr int idleRounds = 4;

} // namespace

std::shared_ptr<Fence> Fence::place()
{
    // Under the lock: the fence flushes the context, which hands its queued drawing to the
    // rasteriser and changes the context's list of it.
    DriverLock::Scope driver;
    Context::current();
    GLsync sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    return std::shared_ptr<Fence>(new Fence(sync));
}

Fence::~Fence()
{
    // Dropping the driver's reference to its fence touches no context's queue, but the
    // sync object's name goes under the share group's lock with the other names.
    DriverLock::Scope driver;
    glDeleteSync(static_cast<GLsync>(sync_));
}

bool Fence::passed() const
{
    // Looks at the fence's count and returns at once: safe beside other contexts, but cheap
    // enough to keep under the lock with the calls around it.
    DriverLock::Scope driver;
    return glClientWaitSync(static_cast<GLsync>(sync_), 0, 0) != GL_TIMEOUT_EXPIRED;
}

void Fence::wait() const
{
    // A client wait sleeps on the driver's fence and nothing else (see DriverLock.h).
    DriverLock::Released out;
    glClientWaitSync(static_cast<GLsync>(sync_), 0, GL_TIMEOUT_IGNORED);
}

void Fence::order() const
{
    // On the software renderer a server wait is the same sleep on the fence as a client
    // wait, on the calling thread (llvmpipe_fence_server_sync); elsewhere it returns at once
    // and the lock is not held anyway.
    DriverLock::Released out;
    glWaitSync(static_cast<GLsync>(sync_), 0, GL_TIMEOUT_IGNORED);
}

void whenRendererIdle(const std::function<void()>& call)
{
    if (!DriverLock::serial()) {
        call();
        return;
    }
    // The software renderer, asked to map a texture that any context's queued (or finished
    // but not yet recycled) drawing names, first waits for every scene queued to its one
    // rasteriser, by any context, while the caller holds the driver. Waited for here
    // instead, with the driver let go, the other threads go on queueing meanwhile; a fence
    // placed now stands behind all that is queued, since the rasteriser takes the scenes of
    // all contexts in turn, one at a time.
    for (int round = 0;; ++round) {
        std::shared_ptr<Fence> queued;
        {
            DriverLock::Scope driver;
            queued = Fence::place();
            if (round == idleRounds || queued->passed()) {
                call();
                return;
            }
        }
        queued->wait();
    }
}

} // namespace Platform::Gpu
