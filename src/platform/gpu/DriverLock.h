// One lock for every driver call of the process, taken only on a driver whose contexts
// cannot run side by side.
//
// Mesa's software renderer, when a context binds a texture or writes a buffer, looks
// through the queued drawing of every other context for that resource. The owners change
// those queues (new work, finished work given back) under no lock that the search takes,
// so a search can follow a pointer into a queue its owner has just freed. On that driver
// every call into GL from any thread goes through this lock; the drawing itself still runs
// on the driver's own rasteriser threads. On other drivers the lock is never taken.
//
// What stays under it, from the driver's code: a draw or dispatch (binding a texture or
// image searches every context's queued drawing, and the draw adds to this context's), a
// flush or fence (hands this context's drawing to the rasteriser), an upload, read back,
// copy or texture clear (maps the texture, which searches), making, changing and deleting
// objects (cheap, and some of them flush).
//
// A wait for the rasteriser is the one thing let out of it: waiting on a fence (a sync
// object's wait, client or server side) looks the sync object up under the share group's
// own mutex and then sleeps on the driver's fence (lp_fence_wait: the fence's own mutex
// and condition); it neither flushes nor reads or changes any context's queued drawing.
// So does the wait of a dispatch for the compute threads once its state is bound (see
// Context::dispatch). Held across such a wait, the lock would keep every other thread from
// even queueing a draw while one thread waits for its frame. The calls the driver would
// make wait for the rasteriser itself wait for it first without the lock
// (whenRendererIdle, Fence.h).
#pragma once

#include <mutex>
#include <string_view>

namespace Platform::Gpu {

class DriverLock {
public:
    // Whether the renderer named so (GL_RENDERER) needs its calls taken one at a time.
    static bool needsSerialCalls(std::string_view renderer);

    // Set once by the device when it starts, before any thread's context exists.
    static void setSerial(bool serial);
    static bool serial();

    // Held for the scope of one operation of this layer. Nested scopes on one thread are
    // allowed: an operation may call another.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool held_ = false;
    };

    // Lets go of the driver, however deeply the calling thread holds it, for the scope of a
    // wait that touches nothing another context may touch, and takes it back as deeply at
    // the end. No mutex taken after the driver may be held across it (the driver would
    // then be taken back after that mutex).
    class Released {
    public:
        Released();
        ~Released();
        Released(const Released&) = delete;
        Released& operator=(const Released&) = delete;

    private:
        int depth_ = 0;
    };
};

} // namespace Platform::Gpu
