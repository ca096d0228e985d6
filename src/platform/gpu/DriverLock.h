// One lock for every driver call of the process, taken only on a driver whose contexts
// cannot run side by side.
//
// Mesa's software renderer, when a context binds a texture or writes a buffer, looks
// through the queued drawing of every other context for that resource. The owners change
// those queues (new work, finished work given back) under no lock that the search takes,
// so a search can follow a pointer into a queue its owner has just freed. On that driver
// every call into GL from any thread goes through this lock; the drawing itself still runs
// on the driver's own rasteriser threads. On other drivers the lock is never taken.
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
};

} // namespace Platform::Gpu
