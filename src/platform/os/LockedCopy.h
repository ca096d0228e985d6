// Reading a value that other threads change under a mutex.
#pragma once

#include <mutex>

namespace Platform::Os {

// A copy of value taken while mutex is held.
template <class Mutex, class T> T lockedCopy(Mutex& mutex, const T& value)
{
    std::lock_guard lock(mutex);
    return value;
}

} // namespace Platform::Os
