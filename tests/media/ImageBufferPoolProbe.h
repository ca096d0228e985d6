// What tests read of an image buffer pool: the buffers waiting for their next use.
#pragma once

#include <cstddef>
#include <mutex>

#include "media/ImageBufferPool.h"

namespace Media {

struct ImageBufferPoolProbe {
    static size_t kept(const ImageBufferPool& pool)
    {
        std::lock_guard lock(pool.shelf_->mutex);
        return pool.shelf_->free.size();
    }
};

} // namespace Media
