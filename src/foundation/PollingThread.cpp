// A thread that polls at a steady pace until it is told to stop.
#include "foundation/PollingThread.h"

namespace Sync {

PollingThread::PollingThread(std::chrono::milliseconds interval, std::function<bool()> poll)
    : interval_(interval)
    , poll_(std::move(poll))
    , thread_([this] { run(); })
{
}

PollingThread::~PollingThread()
{
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void PollingThread::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (wake_.wait_for(lock, interval_, [this] { return done_; }))
            return;
        // The owner's question may take a while (a copy of the process saving the work):
        // the owner's end must not wait on the lock meanwhile, only on the join.
        lock.unlock();
        const bool more = poll_();
        lock.lock();
        if (!more)
            return;
    }
}

} // namespace Sync
