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

} // namespace Cache
