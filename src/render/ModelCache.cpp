// Cache::ModelCache.
#include "render/ModelCache.h"

namespace Cache {

// Serves models through the shared store, which runs a loader built here for a key. The adjust
// flag travels inside the key's name, so the loader recovers both path and flag from the key
// alone.
ModelCache::ModelCache(System::IniFile& settings)
    : SizedCache(settings, "ModelCacheSize", defaultSize)
{
}

// Loaders use reader_ and readerMutex_, which are destroyed before the base class's store_, so the
// worker must stop first.
ModelCache::~ModelCache() { store_.stopWorker(); }

void ModelCache::setModelReader(ModelReader reader)
{
    std::lock_guard lock(readerMutex_);
    reader_ = std::move(reader);
}

ModelCacheKey ModelCache::makeKey(const std::wstring& path, bool adjust)
{
    // The prefix keeps the adjusted and plain forms of one file as separate entries.
    return ModelCacheKey(adjust ? L"*" + path : path, 0);
}

ModelCache::Store::Loader ModelCache::loader(const ModelCacheKey& key)
{
    return [this, key] {
        ModelReader reader;
        {
            // Copied under the lock and called outside it, so a slow read doesn't block
            // setModelReader.
            std::lock_guard lock(readerMutex_);
            reader = reader_;
        }
        if (!reader)
            return;
        const bool adjust = !key.name.empty() && key.name[0] == L'*';
        LoadedModel loaded = reader(adjust ? key.name.substr(1) : key.name, adjust);
        if (loaded.model)
            store_.store(key, loaded.model, loaded.size);
    };
}

std::shared_ptr<Media::ModelBuffer> ModelCache::getModel(const ModelCacheKey& key)
{
    return store_.get(key, loader(key));
}

void ModelCache::preloadModel(const ModelCacheKey& key) { store_.preload(key, loader(key)); }

} // namespace Cache
