// What the input service tests read of the service's file cache.
#pragma once

#include <cstddef>
#include <mutex>

#include "plugin/InputService.h"

namespace Plugin {

struct InputServiceProbe {
    // The files the cache keeps open.
    static size_t cachedFileCount(const InputService& service)
    {
        std::lock_guard lock(service.cacheMutex_);
        return service.lru_.size();
    }
};

} // namespace Plugin
