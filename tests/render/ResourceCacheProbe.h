// What ResourceCacheTest reads of a cache: the pixels its entries hold, summed.
#pragma once

#include <cstdint>

#include "render/ResourceCache.h"

namespace Render {

struct ResourceCacheProbe {
    static int64_t totalPixels(const ResourceCache& cache) { return cache.total_; }
};

} // namespace Render
