// Worker::WorkerThread.
#include "foundation/WorkerThread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "foundation/EventService.h"
#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/Process.h"
#include "foundation/SlowWait.h"
#include "platform/os/SignalStack.h"

namespace Worker {
namespace {
// Sets the event when the last copy of the task holding it goes, whether the
// task ran, was cancelled or was discarded: a flush never waits for a marker
// that will not come.
class FlushMarker {
public:
    explicit FlushMarker(std::shared_ptr<Sync::Event> done)
        : done_(std::move(done))
    {
    }
    ~FlushMarker() { done_->set(); }
    FlushMarker(const FlushMarker&) = delete;
    FlushMarker& operator=(const FlushMarker&) = delete;

private:
    std::shared_ptr<Sync::Event> done_;
};

// Hands a copy of what a task threw to the main thread, whose loop it ends. The
// copy is the main thread's alone: the caught object stays with this thread.
void reportTaskException(const char* worker)
{
    Event::EventCommand command;
    try {
        throw;
    } catch (const System::Exception& e) {
        System::Log::error("Worker::WorkerThread::processTask", "[%s] exception.\n%s", worker, e.what());
        command.exception = std::make_exception_ptr(e);
    } catch (const std::exception& e) {
        System::Log::error("Worker::WorkerThread::processTask", "[%s] exception.\n%s", worker, e.what());
        command.exception = std::make_exception_ptr(std::runtime_error(e.what()));
    } catch (...) {
        System::Log::error("Worker::WorkerThread::processTask", "[%s] exception.\n%s", worker, "unknown exception.");
        command.exception = std::make_exception_ptr(std::runtime_error("unknown exception."));
    }
    Event::EventService::postEventCommand(Event::EventCommandType::rethrowException, std::move(command));
}

// exit() while the program runs (a script's os.exit, Qt ending on a display that went
// away) destroys the process's static tables while workers still draw: a render task
// then read a shader table already gone and faulted. At exit, before those tables go
// (they were made before the workers registered this), no task starts any more
// and the running ones get a moment to end. Only trivially destroyed state is used
// here, so it outlives every static it guards.
std::atomic<bool> processEnding { false };
std::atomic<int> tasksRunning { 0 };
thread_local bool insideTask = false;

void holdWorkersAtExit()
{
    // Each worker registered this; the first call, before any library's statics go,
    // does the work.
    if (processEnding.exchange(true))
        return;
    // A worker that calls exit() itself does not wait for its own task.
    const int own = insideTask ? 1 : 0;
    const int waitedFor = tasksRunning.load() - own;
    const auto begun = std::chrono::steady_clock::now();
    const auto deadline = begun + std::chrono::seconds(2);
    while (tasksRunning.load() > own && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The window is gone by now and the log may be closed: a process that stays on here
    // says why on stderr.
    const long long took = System::millisecondsSince(begun);
    if (took >= System::slowWaitMs)
        std::fprintf(stderr, "exit: waited %lld ms for %d running worker task(s)\n", took, waitedFor);
}
} // namespace

WorkerThread::WorkerThread(const char* name)
    : name_(name)
{
    // Registered again by each worker: libraries loaded after the first (the GPU
    // driver's compiler among them) destroy their statics before earlier handlers run.
    std::atexit(holdWorkersAtExit);
    thread_ = std::thread([this] { threadMain(); });
}

WorkerThread::~WorkerThread() { stop(); }

void WorkerThread::post(int key, Task task)
{
    if (!running_)
        return;
    // Waiting before the mutex is taken: a blocked poster holds no lock.
    if (semaphore_.exists())
        semaphore_.acquire();
    std::lock_guard lock(mutex_);
    // Checked again under the lock, so nothing is queued once stop has emptied the queue.
    if (!running_)
        return;
    queue_.push_back({ key, std::move(task) });
    wakeUp_.set();
}

void WorkerThread::cancel(int key)
{
    std::deque<Entry> removed;
    {
        std::lock_guard lock(mutex_);
        auto kept = std::stable_partition(queue_.begin(), queue_.end(), [key](const Entry& e) { return e.key != key; });
        std::move(kept, queue_.end(), std::back_inserter(removed));
        queue_.erase(kept, queue_.end());
        if (semaphore_.exists())
            semaphore_.release(static_cast<int>(removed.size()));
    }
    // The removed tasks are destroyed here, outside the lock: what they captured may
    // itself post to this worker.
}

bool WorkerThread::isOwnThread() const { return std::this_thread::get_id() == thread_.get_id(); }

void WorkerThread::flush()
{
    if (!running_ || std::this_thread::get_id() == thread_.get_id())
        return;
    auto done = std::make_shared<Sync::Event>();
    auto marker = std::make_shared<FlushMarker>(done);
    post(-1, [marker] {});
    marker.reset();
    done->wait();
}

void WorkerThread::stop()
{
    // Checked before anything changes, so the worker is still whole after the error.
    if (std::this_thread::get_id() == thread_.get_id())
        throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
    {
        std::lock_guard lock(mutex_);
        if (!running_)
            return;
        running_ = false;
        wakeUp_.set();
    }
    thread_.join();
    std::deque<Entry> discarded;
    {
        std::lock_guard lock(mutex_);
        discarded.swap(queue_);
    }
    // Posters still blocked on a full queue would wait for ever: let them through
    // (they find the worker stopped and drop their task).
    if (semaphore_.exists())
        semaphore_.release(1 << 30);
}

size_t WorkerThread::queueLength() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void WorkerThread::threadMain()
{
    // A stack overflow in a task (plug-in code) must still reach the fatal-fault handler.
    const Platform::Os::SignalStack signalStack;
    System::Process::SetThreadPriority("WorkerThreadPriority");
    while (running_) {
        {
            std::unique_lock lock(mutex_);
            // stop() clears the flag and sets the event under this lock: seen here, or
            // its set comes after the reset below. Checked only before the lock, a stop
            // between the two would be reset away and the join would wait for ever.
            if (!running_)
                return;
            if (queue_.empty()) {
                // Reset under the lock that post sets it under: no wake-up is lost.
                wakeUp_.reset();
                lock.unlock();
                try {
                    wakeUp_.wait();
                } catch (const std::exception&) {
                    // Logged as it was built. A thread that cannot wait takes no more
                    // work: later posts are dropped and flushes return at once.
                    running_ = false;
                    return;
                }
            }
        }
        while (running_ && processTask()) { }
    }
}

bool WorkerThread::processTask()
{
    // Held until stopped once the process is ending under this thread; counted as
    // running only while it may run a task, so that the end never waits for a held one.
    const auto hold = [this] {
        while (running_)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return false;
    };
    if (processEnding)
        return hold();
    struct Running {
        Running()
        {
            ++tasksRunning;
            insideTask = true;
        }
        ~Running() { leave(); }
        void leave()
        {
            if (insideTask)
                --tasksRunning;
            insideTask = false;
        }
    } running;
    if (processEnding) {
        running.leave();
        return hold();
    }
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty())
            return false;
        task = std::move(queue_.front().task);
        queue_.pop_front();
        // The bound counts waiting tasks, not the running one.
        if (semaphore_.exists())
            semaphore_.release(1);
    }
    try {
        task();
    } catch (...) {
        reportTaskException(name_);
    }
    // Once more after this thread's first task, which makes the statics a worker keeps
    // using (its GPU context and texture pool, the driver's compiler): the step then
    // runs before they are destroyed.
    static thread_local bool registeredAfterFirstTask = false;
    if (!registeredAfterFirstTask) {
        registeredAfterFirstTask = true;
        std::atexit(holdWorkersAtExit);
    }
    try {
        task = nullptr;
    } catch (...) {
        reportTaskException(name_);
    }
    return true;
}

} // namespace Worker
