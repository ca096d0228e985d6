// Cache::CacheService.
#include "render/CacheService.h"

namespace Cache {

CacheService::CacheService(std::shared_ptr<InputAccess> input, System::IniFile& settings)
    : sources(std::move(input))
    , imageCache(sources, settings)
    , audioCache(sources, settings)
    , modelCache(settings)
    , waveformCache(sources, audioCache, settings)
    , vramCache(imageCache, settings)
{
}

void CacheService::emptyAll()
{
    modelCache.clear();
    vramCache.clear();
    waveformCache.clear();
    imageCache.clear();
    audioCache.clear();
    if (InputAccess* input = sources.input())
        input->clearFileCache();
}

} // namespace Cache
