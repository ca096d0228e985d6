// Cache::VramCache: GPU textures made from the image cache's pictures, kept between frames
// within a byte budget, and the render targets that some filters carry from frame to frame.
// It has no worker: textures are made on the render thread that asks for them.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "foundation/Config.h"
#include "render/CacheKey.h"

namespace Effect {
class EffectBase;
}
namespace Media {
class ImageBuffer;
class ResourceBuffer;
} // namespace Media

namespace Cache {

class ImageCache;

class VramCache {
public:
    static constexpr int defaultSize = 384; // MB

    // Loads "VramCacheSize" of section "Cache" from settings and writes it back when it goes.
    VramCache(ImageCache& imageCache, System::IniFile& settings);
    ~VramCache();
    VramCache(const VramCache&) = delete;
    VramCache& operator=(const VramCache&) = delete;

    // The picture of an image file on the GPU, owned by the caller; empty when the image
    // cache has no picture.
    std::unique_ptr<Media::ResourceBuffer> getImageTexture(const std::wstring& file);
    // The same texture shared with the cache (material textures, media-file items).
    std::shared_ptr<Media::ResourceBuffer> get(const std::wstring& file);
    // Starts the decode of an image whose texture is not kept.
    void preloadImageTexture(const std::wstring& file);

    // A new transparent render target of the effect instance, replacing its earlier one.
    std::shared_ptr<Media::ResourceBuffer> createRenderTarget(
        const Effect::EffectBase& effect, uint32_t width, uint32_t height);
    // The effect's stored target when its size is width × height (any size for 0 × 0).
    std::shared_ptr<Media::ResourceBuffer> getRenderTarget(
        const Effect::EffectBase& effect, uint32_t width, uint32_t height);
    // ":" and the effect instance's serial number: the key of its render target.
    static std::wstring makeBufferName(const Effect::EffectBase& effect);

    // A texture of the picture that the cache does not keep; empty for no picture.
    static std::unique_ptr<Media::ResourceBuffer> makeTexture(const std::shared_ptr<Media::ImageBuffer>& picture);

    void setSize(int megabytes);
    int size() const;
    // Called by the video render worker as every frame render begins.
    void beginFrame();
    void clear();

    // Bytes a texture costs: four 16-bit channels per pixel.
    static uint64_t textureBytes(uint32_t width, uint32_t height) { return uint64_t { width } * height * 8; }

private:
    struct Entry {
        uint64_t size = 0;
        std::shared_ptr<Media::ResourceBuffer> buffer;
        ImageCacheKey key;
    };

    // Whether requests use the store: off for the frame after one that handed out more
    // texture bytes than the budget. The mutex is held.
    bool useStoreLocked() const;
    // No value when the store is not used; else the cached texture of the file, made on
    // a miss (empty when the image cache has no picture). Takes the mutex itself.
    std::optional<std::shared_ptr<Media::ResourceBuffer>> fromStore(const std::wstring& file);
    std::shared_ptr<Media::ResourceBuffer> findLocked(const ImageCacheKey& key);
    void storeLocked(const ImageCacheKey& key, std::shared_ptr<Media::ResourceBuffer> buffer, uint64_t size);
    void evictLocked();
    std::unique_ptr<Media::ResourceBuffer> makeUncached(const std::wstring& file);

    ImageCache& imageCache_;
    System::Config::Group group_ { "Cache" };
    System::Config::Int size_ { group_, "VramCacheSize", defaultSize };
    System::Config::Binding binding_;

    mutable std::mutex mutex_;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<ImageCacheKey, std::list<Entry>::iterator, CacheKeyHash> index_;
    uint64_t budgetBytes_ = 0;
    uint64_t totalBytes_ = 0;
    int sizeMegabytes_ = 0;
    // Added to by every render thread, rolled by the video render worker.
    std::atomic<uint64_t> frameBytes_ { 0 };
    std::atomic<uint64_t> lastFrameBytes_ { 0 };
    friend struct VramCacheProbe; // tests read the store's size and the bytes handed out this frame
};

} // namespace Cache
