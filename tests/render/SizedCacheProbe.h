// What the cache tests (and the cache benchmark) reach of a cache of decoded media: its
// store, to read and fill entries by key; the program goes through the caches' own lookups.
#pragma once

#include "render/SizedCache.h"

namespace Cache {

struct SizedCacheProbe {
    template <class Key, class Value>
    static typename SizedCache<Key, Value>::Store& preloadCache(SizedCache<Key, Value>& cache)
    {
        return cache.store_;
    }
};

} // namespace Cache
