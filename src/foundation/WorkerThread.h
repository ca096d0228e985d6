// Worker::WorkerThread: a named background thread that runs keyed tasks in order.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "foundation/SyncEvent.h"
#include "foundation/SyncSemaphore.h"

namespace Worker {

class WorkerThread {
public:
    using Task = std::function<void()>;

    // Starts the thread at once; a thread that cannot start raises std::system_error.
    explicit WorkerThread(const char* name);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // The bound of the queue: owners call semaphore().setMax(n) once, before the first post.
    Sync::Semaphore& semaphore() { return semaphore_; }

    // Queues task; callable from any thread. On a bounded worker it first waits
    // while the queue is full. After stop the task is destroyed without running.
    void post(int key, Task task);
    // Removes every queued task with key; the running one is not touched.
    void cancel(int key);
    // Returns when every task queued before the call has finished. Returns at once on
    // a stopped worker and on the worker's own thread, which cannot wait for itself.
    void flush();
    // Ends the thread after the running task and discards what is still queued.
    void stop();

    // True on the worker's own thread, where waiting for its tasks would wait for good.
    bool isOwnThread() const;
    // Tasks waiting in the queue (not the running one).
    size_t queueLength() const;
    const char* name() const { return name_; }
    bool isRunning() const { return running_.load(); }

private:
    struct Entry {
        int key;
        Task task;
    };

    void threadMain();
    bool processTask();

    mutable std::mutex mutex_;
    Sync::Event wakeUp_;
    std::thread thread_;
    std::deque<Entry> queue_;
    Sync::Semaphore semaphore_;
    std::atomic<bool> running_ { true };
    const char* name_;
};

} // namespace Worker
