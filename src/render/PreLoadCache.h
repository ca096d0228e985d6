// System::PreLoadCache: a byte-budgeted, least-recently-used store of decoded media
// whose own worker thread loads entries ahead of use, the core of every media cache.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "foundation/SyncEvent.h"
#include "foundation/WorkerThread.h"

namespace System {

// A key is absent, pending (somebody produces its buffer), or cached. Every key that
// becomes pending has exactly one producer: a load queued on the worker, or an outside
// producer holding a Producer handle. When that producer ends without storing a
// buffer (its loader failed or threw, its task was discarded, the handle was dropped),
// the key is completed as failed: nobody ever waits for a key that has no producer.
template <typename Key, typename Buffer, typename Hash = std::hash<Key>> class PreLoadCache {
public:
    using BufferPtr = std::shared_ptr<Buffer>;
    // Produces the buffer of one key and hands it over with store.
    using Loader = std::function<void()>;
    using Predicate = std::function<bool(const Key&)>;

private:
    struct LoadTask {
        Sync::Event done; // set once, when the key's production is over
        BufferPtr result; // written before done is set; empty when production failed
    };
    struct State;

public:
    // The duty to produce one pending key. Its store completes the key; when the last
    // copy goes without a store, the key is completed as failed and its waiters wake
    // with an empty result. It may outlive the cache (it then does nothing).
    class Producer {
    public:
        Producer(std::weak_ptr<State> state, Key key, std::shared_ptr<LoadTask> task)
            : state_(std::move(state))
            , key_(std::move(key))
            , task_(std::move(task))
        {
        }
        ~Producer()
        {
            if (auto state = state_.lock())
                state->fail(key_, task_);
        }
        Producer(const Producer&) = delete;
        Producer& operator=(const Producer&) = delete;

        // Caches the buffer and wakes the key's waiters with it; an empty buffer completes
        // the key as failed.
        void store(BufferPtr buffer, uint64_t size)
        {
            if (auto state = state_.lock()) {
                if (buffer)
                    state->store(key_, std::move(buffer), size);
                else
                    state->fail(key_, task_);
            }
        }

    private:
        std::weak_ptr<State> state_;
        Key key_;
        std::shared_ptr<LoadTask> task_;
    };

    // What claim found: the cached buffer, or the duty to produce it.
    struct Claim {
        BufferPtr buffer;
        std::shared_ptr<Producer> producer;
    };

    // Starts the worker "PreLoadCache" with a queue of at most workerBound waiting loads.
    explicit PreLoadCache(int workerBound)
        : worker_("PreLoadCache")
        , state_(std::make_shared<State>())
    {
        worker_.semaphore().setMax(workerBound);
    }
    ~PreLoadCache() { stopWorker(); }
    PreLoadCache(const PreLoadCache&) = delete;
    PreLoadCache& operator=(const PreLoadCache&) = delete;

    // Makes sure the key is cached or being produced; never waits for the load (it may
    // wait while the worker's queue is full). A hit keeps the order of the entries.
    void preload(const Key& key, Loader loader)
    {
        if (!loader)
            return;
        std::shared_ptr<Producer> producer;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->entryIndex.count(key) || state_->pendingTasks.count(key))
                return;
            producer = state_->beginPending(state_, key);
        }
        post(std::move(producer), std::move(loader));
    }

    // The cached buffer (now the most recently used), or the one being produced, waiting
    // for it, or with a loader the one it produces on the worker. Without a loader an
    // absent key gives an empty result at once and stays absent. Empty when the
    // production failed. Throws when waiting itself fails.
    BufferPtr get(const Key& key, Loader loader)
    {
        std::shared_ptr<LoadTask> task;
        std::shared_ptr<Producer> producer;
        {
            std::lock_guard lock(state_->mutex);
            if (BufferPtr hit = state_->touch(key))
                return hit;
            auto pending = state_->pendingTasks.find(key);
            if (pending != state_->pendingTasks.end()) {
                task = pending->second;
            } else {
                if (!loader)
                    return {};
                producer = state_->beginPending(state_, key);
                task = state_->pendingTasks.at(key);
            }
        }
        if (producer)
            post(std::move(producer), std::move(loader));
        task->done.wait();
        return task->result;
    }

    // For outside producers (render workers); never waits. A cached key gives its buffer
    // (now the most recently used); an absent key is marked pending and the caller
    // receives the Producer it must complete; a key already being produced gives neither.
    Claim claim(const Key& key)
    {
        std::lock_guard lock(state_->mutex);
        if (BufferPtr hit = state_->touch(key))
            return { hit, nullptr };
        if (state_->pendingTasks.count(key))
            return {};
        return { nullptr, state_->beginPending(state_, key) };
    }

    // Like claim, but a key already being produced gives a producer as well, which joins
    // that production: whichever stores first completes the key, and one that ends
    // without a buffer completes it as failed. For a producer whose own reads come after
    // its own store and must never wait for anybody else's production.
    Claim claimOwn(const Key& key)
    {
        std::lock_guard lock(state_->mutex);
        if (BufferPtr hit = state_->touch(key))
            return { hit, nullptr };
        auto pending = state_->pendingTasks.find(key);
        if (pending != state_->pendingTasks.end())
            return { nullptr, std::make_shared<Producer>(state_, key, pending->second) };
        return { nullptr, state_->beginPending(state_, key) };
    }

    // Caches the buffer as the most recently used entry, charging size bytes, evicts down
    // to the budget and wakes the key's waiters with it. An empty buffer caches nothing
    // and completes a pending key as failed.
    void store(const Key& key, BufferPtr buffer, uint64_t size)
    {
        if (buffer)
            state_->store(key, std::move(buffer), size);
        else
            state_->fail(key, nullptr);
    }

    // Budget in megabytes (a negative value, taken as unsigned, is practically unbounded).
    void setSize(int megabytes)
    {
        std::lock_guard lock(state_->mutex);
        state_->budgetBytes = uint64_t(int64_t(megabytes)) << 20;
        state_->evict();
    }

    // Drops every cached entry whose key satisfies the predicate; pending keys stay.
    void clearIf(const Predicate& predicate)
    {
        std::lock_guard lock(state_->mutex);
        for (auto it = state_->entries.begin(); it != state_->entries.end();) {
            if (predicate(it->key))
                it = state_->erase(it);
            else
                ++it;
        }
    }

    // Waits until every load queued so far has run, then drops every entry.
    void clear()
    {
        worker_.flush();
        std::lock_guard lock(state_->mutex);
        state_->entries.clear();
        state_->entryIndex.clear();
        state_->totalBytes = 0;
    }

    // The cached buffer (now the most recently used), or empty; never waits and never
    // starts a load.
    BufferPtr find(const Key& key)
    {
        std::lock_guard lock(state_->mutex);
        return state_->touch(key);
    }

    // Waits until every load queued so far has run; the entries stay.
    void flushWorker() { worker_.flush(); }
    // Loads waiting in the worker's queue (not the running one), read under its lock.
    size_t queuedLoads() const { return worker_.queueLength(); }
    // False once stopWorker began: a running load should give up.
    bool isWorkerRunning() const { return worker_.isRunning(); }

    // Stops the worker (queued loads are discarded) and wakes every waiter with an
    // empty result. Later loads fail at once.
    void stopWorker()
    {
        worker_.stop();
        std::lock_guard lock(state_->mutex);
        for (auto& pending : state_->pendingTasks)
            pending.second->done.set();
        state_->pendingTasks.clear();
    }

private:
    struct Entry {
        uint64_t size;
        BufferPtr buffer;
        Key key;
    };
    using EntryList = std::list<Entry>;

    // Everything the mutex guards. Shared with the Producers, which may outlive the cache.
    struct State {
        std::mutex mutex;
        std::unordered_map<Key, std::shared_ptr<LoadTask>, Hash> pendingTasks;
        EntryList entries; // most recently used at the front
        std::unordered_map<Key, typename EntryList::iterator, Hash> entryIndex;
        uint64_t budgetBytes = 0;
        uint64_t totalBytes = 0;

        // Under the mutex: the cached buffer moved to the front, or empty.
        BufferPtr touch(const Key& key)
        {
            auto found = entryIndex.find(key);
            if (found == entryIndex.end())
                return {};
            entries.splice(entries.begin(), entries, found->second);
            return found->second->buffer;
        }

        // Under the mutex, for an absent key: marks it pending and returns its producer.
        std::shared_ptr<Producer> beginPending(const std::shared_ptr<State>& self, const Key& key)
        {
            auto task = std::make_shared<LoadTask>();
            pendingTasks.emplace(key, task);
            return std::make_shared<Producer>(self, key, std::move(task));
        }

        typename EntryList::iterator erase(typename EntryList::iterator it)
        {
            totalBytes -= it->size;
            entryIndex.erase(it->key);
            return entries.erase(it);
        }

        // Under the mutex: least recently used entries go until the total fits. The newest
        // entry goes last, so one larger than the whole budget does not stay either.
        void evict()
        {
            while (totalBytes > budgetBytes && !entries.empty())
                erase(std::prev(entries.end()));
        }

        void store(const Key& key, BufferPtr buffer, uint64_t size)
        {
            std::lock_guard lock(mutex);
            auto found = entryIndex.find(key);
            if (found != entryIndex.end())
                erase(found->second);
            entries.push_front(Entry { size, buffer, key });
            entryIndex.emplace(key, entries.begin());
            totalBytes += size;
            evict();
            auto pending = pendingTasks.find(key);
            if (pending != pendingTasks.end()) {
                pending->second->result = std::move(buffer);
                pending->second->done.set();
                pendingTasks.erase(pending);
            }
        }

        // Completes the key's pending task without a result: only that task when one is
        // named (a later production of the same key is not touched), else whatever is pending.
        void fail(const Key& key, const std::shared_ptr<LoadTask>& task)
        {
            std::lock_guard lock(mutex);
            auto pending = pendingTasks.find(key);
            if (pending == pendingTasks.end() || (task && pending->second != task))
                return;
            pending->second->done.set();
            pendingTasks.erase(pending);
        }
    };

    // Queues the load. A loader's std::exception is swallowed: the key then fails like
    // any load that stores nothing, when the task (and the producer in it) goes. A task
    // that never runs (worker stopped) fails the key the same way.
    void post(std::shared_ptr<Producer> producer, Loader loader)
    {
        worker_.post(0, [producer = std::move(producer), loader = std::move(loader)] {
            try {
                loader();
            } catch (const std::exception&) {
            }
        });
    }

    Worker::WorkerThread worker_;
    std::shared_ptr<State> state_;
    friend struct PreLoadCacheProbe; // tests read what the cache holds, loads and spends
};

} // namespace System
