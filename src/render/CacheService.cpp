// Cache::CacheService.
#include "render/CacheService.h"

#include "platform/gpu/TexturePool.h"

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
    // The frames just dropped went back to the texture pool, which would keep them (and the
    // frames' temporary images) for reuse: a discard frees that memory too.
    Platform::Gpu::TexturePool::get().dropIdle();
}

} // namespace Cache
