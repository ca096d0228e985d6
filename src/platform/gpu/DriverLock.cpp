#include "platform/gpu/DriverLock.h"

#include <atomic>

namespace Platform::Gpu {

namespace {

std::atomic<bool> serialCalls { false };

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
    if (held_)
        driverMutex().lock();
}

DriverLock::Scope::~Scope()
{
    if (held_)
        driverMutex().unlock();
}

} // namespace Platform::Gpu
