#include "platform/gpu/DriverLock.h"

#include <atomic>
#include <utility>

namespace Platform::Gpu {

namespace {

std::atomic<bool> serialCalls { false };

// How deeply the calling thread holds the driver.
thread_local int heldDepth = 0;

std::recursive_mutex& driverMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

} // namespace

bool DriverLock::needsSerialCalls(std::string_view renderer)
{
    // The renderer alone, not a layer over it ("zink (llvmpipe …)" runs on another driver).
    return renderer.starts_with("llvmpipe");
}

void DriverLock::setSerial(bool serial) { serialCalls.store(serial, std::memory_order_release); }

bool DriverLock::serial() { return serialCalls.load(std::memory_order_acquire); }

DriverLock::Scope::Scope()
    : held_(serial())
{
    if (held_) {
        driverMutex().lock();
        ++heldDepth;
    }
}

DriverLock::Scope::~Scope()
{
    if (held_) {
        --heldDepth;
        driverMutex().unlock();
    }
}

DriverLock::Released::Released()
    : depth_(std::exchange(heldDepth, 0))
{
    for (int i = 0; i < depth_; ++i)
        driverMutex().unlock();
}

DriverLock::Released::~Released()
{
    for (int i = 0; i < depth_; ++i)
        driverMutex().lock();
    heldDepth = depth_;
}

} // namespace Platform::Gpu
