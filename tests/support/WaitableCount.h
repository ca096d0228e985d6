// A count that other threads raise (a worker's deliveries, a cache's notices) and a test
// waits on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace TestSupport {

class WaitableCount {
public:
    void add()
    {
        std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    // Whether the count reached at least count within the time.
    bool waitFor(int count, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return count_ >= count; });
    }
    int count()
    {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

} // namespace TestSupport
