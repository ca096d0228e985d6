/*
 * Keeps an unsaved project's text on disk with a timer and a writing thread. tick() compares the
 * edit counter with the one last copied; when a copy is due, copyProject() makes the text and
 * post() leaves it in pending_, where writeLoop() takes it for perform(). The outcome returns
 * through failure_, which checkFailure() reads at the next look. mutex_ guards pending_, busy_,
 * ending_ and failure_.
 */
#include "edit/RecoverCopy.h"

#include <exception>

#include "edit/EditServiceDetail.h"
#include "foundation/File.h"
#include "foundation/FileFailure.h"
#include "foundation/Log.h"
#include "foundation/SyncTimer.h"

namespace Edit {

RecoverCopy::RecoverCopy(std::wstring path, Source source)
    : path_(std::move(path))
    , source_(std::move(source))
{
}

RecoverCopy::~RecoverCopy()
{
    // The timer goes first so that no tick posts during the shutdown. writeLoop() looks at
    // pending_ before it ends, so a job already handed over is still carried out before join()
    // returns.
    stop();
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable())
        writer_.join();
}

void RecoverCopy::start()
{
    if (!timer_)
        timer_ = std::make_unique<Sync::Timer>([this] { tick(Clock::now()); });
    if (!timer_->isActive())
        timer_->setInterval(tickMilliseconds);
    started_ = true;
}

void RecoverCopy::stop()
{
    started_ = false;
    if (!timer_ || !timer_->isActive())
        return;
    try {
        timer_->clear();
    } catch (const std::exception& e) {
        System::Log::warn("Edit::RecoverCopy::stop", "%s", e.what());
    }
}

void RecoverCopy::tick(Clock::time_point now)
{
    if (source_.stopped && source_.stopped())
        return;
    // After a failed write the copy on disk lags the edits: written again once they pause.
    const bool failing = checkFailure();
    const uint64_t counter = source_.editCounter ? source_.editCounter() : 0;
    if (!source_.changed || !source_.changed()) {
        // Saved, opened or new: the project's own file holds the work.
        if (copyExists_)
            discard();
        seenCounter_ = writtenCounter_ = counter;
        oldestUnwritten_.reset();
        return;
    }
    if (counter != seenCounter_) {
        seenCounter_ = counter;
        lastEdit_ = now;
        if (!oldestUnwritten_)
            oldestUnwritten_ = now;
    }
    if (counter == writtenCounter_ && copyExists_ && !failing)
        return;
    if (!oldestUnwritten_)
        oldestUnwritten_ = lastEdit_ = now; // changed before this copy looked at it
    // Looks come every 500 ms: a single edit seen at 0 is copied at about 2000, while edits seen
    // at every look keep lastEdit_ fresh and the copy is made at about 3000, by oldestUnwritten_.
    if (now - lastEdit_ < quiet && now - *oldestUnwritten_ < latest)
        return;
    copyProject(counter);
}

void RecoverCopy::catchUp()
{
    if (!started_ || (source_.stopped && source_.stopped()))
        return;
    if (!source_.changed || !source_.changed())
        return;
    const bool failing = checkFailure();
    const uint64_t counter = source_.editCounter ? source_.editCounter() : 0;
    if (counter == writtenCounter_ && copyExists_ && !failing)
        return;
    seenCounter_ = counter;
    if (copyProject(counter))
        flush();
}

bool RecoverCopy::copyProject(uint64_t counter)
{
    std::string text;
    try {
        text = source_.text();
    } catch (const std::exception& e) {
        System::Log::warn("Edit::RecoverCopy::tick", "the project could not be copied : %s", e.what());
        // The counters and oldestUnwritten_ stay as they were, so a later tick tries again.
        return false;
    }
    post(Job { std::move(text) });
    // Counted as written at hand-over, not on completion; a write that fails shows up in
    // checkFailure(), which overrides this match.
    writtenCounter_ = counter;
    copyExists_ = true;
    oldestUnwritten_.reset();
    return true;
}

bool RecoverCopy::checkFailure()
{
    std::optional<std::string> failure;
    {
        std::lock_guard lock(mutex_);
        failure = failure_;
    }
    if (!failure) {
        failureTold_ = false;
        return false;
    }
    if (!failureTold_) {
        failureTold_ = true;
        if (source_.failed)
            source_.failed(*failure);
    }
    return true;
}

void RecoverCopy::discard()
{
    // An empty job replaces a copy still waiting in pending_, and one being written ends first, so
    // the file cannot come back after the removal.
    post(Job {});
    copyExists_ = false;
    flush();
}

void RecoverCopy::flush()
{
    std::unique_lock lock(mutex_);
    // busy_ covers the time when a job has left pending_ but is not finished. With no writer
    // thread yet both are clear and this returns at once.
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

void RecoverCopy::post(Job job)
{
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(job);
        if (!writer_.joinable())
            writer_ = std::thread([this] { writeLoop(); });
    }
    wake_.notify_all();
}

void RecoverCopy::writeLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || ending_; });
        if (!pending_)
            return;
        const Job job = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        // Unlocked during the disk work, so post() on the main thread does not wait for it.
        lock.unlock();
        perform(job);
        lock.lock();
        busy_ = false;
        if (!pending_)
            idle_.notify_all();
    }
}

void RecoverCopy::perform(const Job& job)
{
    if (!job.text) {
        try {
            if (System::File::exists(path_))
                System::File::deleteFile(path_);
        } catch (const std::exception& e) {
            System::Log::warn("Edit::RecoverCopy::write", "recover copy not removed : %s", e.what());
        }
        return;
    }
    std::optional<std::string> failure;
    System::FileFailure::clear();
    try {
        // A whole-file write: the old copy stays until the new one is complete on disk.
        System::File file;
        file.open(path_, System::File::modeWrite);
        file.write(job.text->data(), job.text->size());
        file.close();
    } catch (const std::exception& e) {
        System::Log::warn("Edit::RecoverCopy::write", "recover copy not written : %s", e.what());
        failure = ServiceDetail::failureReason(e);
    }
    // Stored while busy_ is still set, so whoever returns from flush() finds the result of that
    // write.
    std::lock_guard lock(mutex_);
    failure_ = std::move(failure);
}

} // namespace Edit
