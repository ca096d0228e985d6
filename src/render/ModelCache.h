// Cache::ModelCache: loaded 3-D models, keyed by the model file name with "*" in front
// when the model's coordinate system is adjusted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "render/CacheKey.h"
#include "render/SizedCache.h"

namespace Media {
class ModelBuffer;
}

namespace Cache {

class ModelCache : public SizedCache<ModelCacheKey, Media::ModelBuffer> {
public:
    static constexpr int defaultSize = 64; // MB

    // A model and the bytes it costs against the budget (its vertex lists).
    struct LoadedModel {
        std::shared_ptr<Media::ModelBuffer> model;
        uint64_t size = 0;
    };
    // Reads a model file; an empty model when the file does not load.
    using ModelReader = std::function<LoadedModel(const std::wstring& path, bool adjust)>;

    // Loads "ModelCacheSize" of section "Cache" from settings and writes it back when it goes.
    explicit ModelCache(System::IniFile& settings);
    ~ModelCache();

    // Installed by the media back end's model loader; until then no model loads.
    void setModelReader(ModelReader reader);

    static ModelCacheKey makeKey(const std::wstring& path, bool adjust);

    std::shared_ptr<Media::ModelBuffer> getModel(const ModelCacheKey& key);
    void preloadModel(const ModelCacheKey& key);

    void clear() { store_.clear(); }

private:
    Store::Loader loader(const ModelCacheKey& key);

    std::mutex readerMutex_;
    ModelReader reader_;
};

} // namespace Cache
