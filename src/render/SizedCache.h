// Cache::SizedCache: what every cache of decoded media shares: a store whose budget in
// megabytes is a setting of section "Cache", loaded when the cache is made and written
// back when it goes. The derived cache stops the store's worker in its destructor,
// before the members its loads use go.
#pragma once

#include "foundation/Config.h"
#include "render/CacheKey.h"
#include "render/PreLoadCache.h"

namespace Cache {

template <class Key, class Value> class SizedCache {
public:
    using Store = System::PreLoadCache<Key, Value, CacheKeyHash>;

    // sizeKey: the setting that holds the budget; queueBound: loads waiting for the worker.
    SizedCache(System::IniFile& settings, const char* sizeKey, int defaultSize, int queueBound = 16)
        : size_(group_, sizeKey, defaultSize)
        , binding_(group_, settings)
        , store_(queueBound)
    {
        store_.setSize(size_);
    }
    SizedCache(const SizedCache&) = delete;
    SizedCache& operator=(const SizedCache&) = delete;

    // The budget in megabytes; kept as the setting.
    void setSize(int megabytes)
    {
        size_ = megabytes;
        store_.setSize(megabytes);
    }
    int size() const { return size_; }

protected:
    ~SizedCache() = default;

    System::Config::Group group_ { "Cache" };
    System::Config::Int size_;
    System::Config::Binding binding_;
    Store store_;

private:
    friend struct SizedCacheProbe; // tests read the store's entries by key
};

} // namespace Cache
