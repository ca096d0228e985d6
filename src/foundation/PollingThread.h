// Sync::PollingThread: a thread that asks one question at a steady pace until the
// question says there is nothing more to watch or its owner goes. The watches over calls
// that may never return use it: they cannot wait on the stuck thread, only look at it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Sync {

class PollingThread {
public:
    // poll runs on the thread every interval, first after one interval; it returns false
    // once the watch is over (the thread then ends by itself).
    PollingThread(std::chrono::milliseconds interval, std::function<bool()> poll);
    // Stops the polling (a poll under way finishes first) and joins the thread.
    ~PollingThread();
    PollingThread(const PollingThread&) = delete;
    PollingThread& operator=(const PollingThread&) = delete;

private:
    void run();

    std::chrono::milliseconds interval_;
    std::function<bool()> poll_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace Sync
