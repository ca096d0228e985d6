// What the VRAM cache's tests read of it: the textures it keeps and their bytes, and the
// texture bytes handed out since the current frame render began.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "render/VramCache.h"

namespace Cache {

struct VramCacheProbe {
    static uint64_t totalBytes(const VramCache& cache)
    {
        std::lock_guard lock(cache.mutex_);
        return cache.totalBytes_;
    }
    static size_t entryCount(const VramCache& cache)
    {
        std::lock_guard lock(cache.mutex_);
        return cache.entries_.size();
    }
    static uint64_t frameBytes(const VramCache& cache) { return cache.frameBytes_.load(); }
};

} // namespace Cache
