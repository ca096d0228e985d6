// Cache::ModelCache: loaded 3-D models, keyed by the model file name with "*" in front
// when the model's coordinate system is adjusted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/Config.h"
#include "render/CacheKey.h"
#include "render/PreLoadCache.h"

namespace Media {
class ModelBuffer;
}

namespace Cache {

class ModelCache {
public:
    using Store = System::PreLoadCache<ModelCacheKey, Media::ModelBuffer, CacheKeyHash>;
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
    ModelCache(const ModelCache&) = delete;
    ModelCache& operator=(const ModelCache&) = delete;

    // Installed by the media back end's model loader; until then no model loads.
    void setModelReader(ModelReader reader);

    static ModelCacheKey makeKey(const std::wstring& path, bool adjust);

    std::shared_ptr<Media::ModelBuffer> getModel(const ModelCacheKey& key);
    void preloadModel(const ModelCacheKey& key);

    void clear() { store_.clear(); }
    void setSize(int megabytes);
    int size() const { return size_; }

    Store& preloadCache() { return store_; }

private:
    Store::Loader loader(const ModelCacheKey& key);

    std::mutex readerMutex_;
    ModelReader reader_;
    System::Config::Group group_ { "Cache" };
    System::Config::Int size_ { group_, "ModelCacheSize", defaultSize };
    System::Config::Binding binding_;
    Store store_ { 16 };
};

} // namespace Cache
