// What tests read of a texture pool's bookkeeping: the idle textures it keeps, and how
// acquire() served.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/gpu/TexturePool.h"

namespace Platform::Gpu {

struct TexturePoolProbe {
    static size_t idleCount(const TexturePool& pool)
    {
        std::lock_guard lock(pool.mutex_);
        return pool.idle_.size();
    }
    static uint64_t idleBytes(const TexturePool& pool)
    {
        std::lock_guard lock(pool.mutex_);
        return pool.idleBytes_;
    }
    // acquire() served from an idle texture.
    static uint64_t reuseCount(const TexturePool& pool)
    {
        std::lock_guard lock(pool.mutex_);
        return pool.reuses_;
    }
    // acquire() that made a new texture.
    static uint64_t createCount(const TexturePool& pool)
    {
        std::lock_guard lock(pool.mutex_);
        return pool.creates_;
    }
};

} // namespace Platform::Gpu
