// What tests read of a media cache's store: the keys it holds and loads, and the bytes it
// spends against its budget.
#pragma once

#include <cstdint>
#include <mutex>
#include <type_traits>
#include <vector>

#include "render/PreLoadCache.h"

namespace System {

// Reads the cache's internal state for the tests, taking the cache's own mutex around each read so
// that a load running on the worker cannot change it halfway. The lock ends with the call, so two
// calls are two separate snapshots and may straddle a store made by another thread.
struct PreLoadCacheProbe {
    // The key parameter is a non-deduced type, so Key comes from the cache alone and a plain
    // literal converts to it.
    template <typename Key, typename Buffer, typename Hash>
    static bool isCached(const PreLoadCache<Key, Buffer, Hash>& cache, const std::type_identity_t<Key>& key)
    {
        std::lock_guard lock(cache.state_->mutex);
        return cache.state_->entryIndex.count(key) != 0;
    }
    template <typename Key, typename Buffer, typename Hash>
    static bool isPending(const PreLoadCache<Key, Buffer, Hash>& cache, const std::type_identity_t<Key>& key)
    {
        std::lock_guard lock(cache.state_->mutex);
        return cache.state_->pendingTasks.count(key) != 0;
    }
    // Cached keys, most recently used first.
    template <typename Key, typename Buffer, typename Hash>
    static std::vector<Key> keys(const PreLoadCache<Key, Buffer, Hash>& cache)
    {
        std::lock_guard lock(cache.state_->mutex);
        std::vector<Key> result;
        // The keys are copied while the lock is held, so the result stays valid after later
        // evictions.
        for (const auto& entry : cache.state_->entries)
            result.push_back(entry.key);
        return result;
    }
    template <typename Key, typename Buffer, typename Hash>
    static uint64_t totalBytes(const PreLoadCache<Key, Buffer, Hash>& cache)
    {
        std::lock_guard lock(cache.state_->mutex);
        return cache.state_->totalBytes;
    }
    template <typename Key, typename Buffer, typename Hash>
    static uint64_t budgetBytes(const PreLoadCache<Key, Buffer, Hash>& cache)
    {
        std::lock_guard lock(cache.state_->mutex);
        return cache.state_->budgetBytes;
    }
};

} // namespace System
