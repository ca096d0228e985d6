// A long write's flush, on a thread of its own.
#include "plugin/BackgroundFlush.h"

#include <utility>

#include "foundation/File.h"

namespace Plugin {

BackgroundFlush::BackgroundFlush(System::File& file, int64_t step)
    : file_(file)
    , step_(step > 0 ? step : defaultStep)
{
}

BackgroundFlush::~BackgroundFlush()
{
    try {
        stop();
    } catch (const std::exception&) {
        // Already logged when the exception was built; the file is being discarded.
    }
}

void BackgroundFlush::written(int64_t position)
{
    if (position - requested_ < step_)
        return;
    std::lock_guard lock(mutex_);
    if (stopping_)
        return;
    requested_ = position;
    pending_ = true;
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    wake_.notify_one();
}

void BackgroundFlush::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

void BackgroundFlush::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        // A flush asked for still runs when stopping: the final one then has less to do.
        if (!pending_)
            return;
        pending_ = false;
        lock.unlock();
        try {
            file_.flushAndRelease();
        } catch (const std::exception&) {
            lock.lock();
            failure_ = std::current_exception();
            return; // one failure is enough: the commit fails with it
        }
        lock.lock();
    }
}

} // namespace Plugin
