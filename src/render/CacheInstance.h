// Cache::CacheInstance: the base of the effects that read media through the caches.
#pragma once

namespace Cache {

class CacheService;

class CacheInstance {
public:
    // Takes the process-wide cache service (null when none is built).
    CacheInstance();

protected:
    CacheService* cacheService; // not owned
};

} // namespace Cache
