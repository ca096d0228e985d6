// Cache::CacheInstance.
#include "render/CacheInstance.h"

#include "foundation/Singleton.h"
#include "render/CacheService.h"

namespace Cache {

// Looks the cache service up once, at construction, and keeps that pointer.
CacheInstance::CacheInstance()
    : cacheService(System::Singleton<CacheService>::findInstance())
{
}

} // namespace Cache
