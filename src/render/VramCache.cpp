// Cache::VramCache.
#include "render/VramCache.h"

#include <optional>
#include <string>

#include "effect/core/EffectBase.h"
#include "media/ImageBuffer.h"
#include "media/ResourceBuffer.h"
#include "platform/os/LockedCopy.h"
#include "render/ImageCache.h"

namespace Cache {

// Keeps textures of image files and the render targets of effects in one least recently used list
// with a budget in bytes. mutex_ guards the list, its index and the totals; methods ending in
// Locked expect the caller to hold it. Both texture getters try fromStore first and turn to
// makeUncached when the store is not in use. beginFrame closes the byte count of one frame, and
// that figure decides whether files go through the store in the next.
VramCache::VramCache(ImageCache& imageCache, System::IniFile& settings)
    : imageCache_(imageCache)
    , binding_(group_, settings)
{
    setSize(size_);
}

VramCache::~VramCache() = default;

// An effect with id 42 gets ":42". No Windows file path starts with a colon, so these keys cannot
// meet those of files.
std::wstring VramCache::makeBufferName(const Effect::EffectBase& effect) { return L":" + std::to_wstring(effect.id); }

std::unique_ptr<Media::ResourceBuffer> VramCache::makeTexture(const std::shared_ptr<Media::ImageBuffer>& picture)
{
    if (!picture)
        return nullptr;
    return std::make_unique<Media::ResourceBuffer>(*picture, Media::ColorInfo {});
}

void VramCache::setSize(int megabytes)
{
    std::lock_guard lock(mutex_);
    size_ = megabytes;
    sizeMegabytes_ = megabytes;
    // Widened before the shift, as 4096 megabytes is 4294967296 bytes, too much for 32 bits. A
    // size of 0 or less gives no budget, and the eviction below then empties the store.
    budgetBytes_ = megabytes > 0 ? uint64_t(megabytes) << 20 : 0;
    evictLocked();
}

int VramCache::size() const { return Platform::Os::lockedCopy(mutex_, sizeMegabytes_); }

// The exchange reads and zeroes in one step, so bytes added by another thread meanwhile count for
// one frame or the other.
void VramCache::beginFrame() { lastFrameBytes_ = frameBytes_.exchange(0); }

void VramCache::clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
    index_.clear();
    totalBytes_ = 0;
}

// If the last frame took 300 MB under a 256 MB budget, file textures bypass the store. Render
// targets are stored regardless.
bool VramCache::useStoreLocked() const { return lastFrameBytes_.load() < budgetBytes_ && sizeMegabytes_ > 0; }

std::shared_ptr<Media::ResourceBuffer> VramCache::findLocked(const ImageCacheKey& key)
{
    const auto found = index_.find(key);
    if (found == index_.end())
        return nullptr;
    // Splicing moves the node without invalidating iterators, so the index stays correct.
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->buffer;
}

void VramCache::storeLocked(const ImageCacheKey& key, std::shared_ptr<Media::ResourceBuffer> buffer, uint64_t size)
{
    if (const auto found = index_.find(key); found != index_.end()) {
        totalBytes_ -= found->second->size;
        entries_.erase(found->second);
        index_.erase(found);
    }
    entries_.push_front({ size, std::move(buffer), key });
    index_[key] = entries_.begin();
    totalBytes_ += size;
    // May drop even the entry just stored if it alone exceeds the budget; the caller's pointer
    // then keeps the buffer alive.
    evictLocked();
}

void VramCache::evictLocked()
{
    while (!entries_.empty() && totalBytes_ > budgetBytes_) {
        totalBytes_ -= entries_.back().size;
        // Before pop_back, because the key lives in the entry being removed.
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
}

// No value means the store is not in use and the caller should make the texture itself; a null
// pointer inside means the picture could not be had, so no second attempt follows.
std::optional<std::shared_ptr<Media::ResourceBuffer>> VramCache::fromStore(const std::wstring& file)
{
    const ImageCacheKey key(file, 0);
    {
        std::lock_guard lock(mutex_);
        if (!useStoreLocked())
            return std::nullopt;
        if (auto found = findLocked(key))
            return found;
    }
    // Made outside the mutex: the image cache may wait for a scene frame whose render
    // asks this cache for textures, which would deadlock against a holder of the mutex.
    std::shared_ptr<Media::ResourceBuffer> texture = makeTexture(imageCache_.getImage(file));
    if (!texture)
        return std::shared_ptr<Media::ResourceBuffer>();
    std::lock_guard lock(mutex_);
    // A concurrent request may have stored the same picture meanwhile: keep one copy.
    if (auto found = findLocked(key))
        return found;
    storeLocked(key, texture, textureBytes(texture->width, texture->height));
    return texture;
}

std::unique_ptr<Media::ResourceBuffer> VramCache::makeUncached(const std::wstring& file)
{
    auto texture = makeTexture(imageCache_.getImage(file));
    if (texture)
        frameBytes_ += textureBytes(texture->width, texture->height);
    return texture;
}

std::shared_ptr<Media::ResourceBuffer> VramCache::get(const std::wstring& file)
{
    if (auto stored = fromStore(file))
        return *stored;
    return makeUncached(file);
}

std::unique_ptr<Media::ResourceBuffer> VramCache::getImageTexture(const std::wstring& file)
{
    auto stored = fromStore(file);
    if (!stored)
        return makeUncached(file);
    const auto& shared = *stored;
    if (!shared)
        return nullptr;
    // Counted on a store hit too, so repeated requests for one file add up within the frame.
    frameBytes_ += textureBytes(shared->width, shared->height);
    return shared->share();
}

void VramCache::preloadImageTexture(const std::wstring& file)
{
    {
        std::lock_guard lock(mutex_);
        if (sizeMegabytes_ > 0 && index_.contains(ImageCacheKey(file, 0)))
            return;
    }
    imageCache_.preloadImage(file);
}

std::shared_ptr<Media::ResourceBuffer> VramCache::createRenderTarget(
    const Effect::EffectBase& effect, uint32_t width, uint32_t height)
{
    auto target = std::make_shared<Media::ResourceBuffer>(width, height);
    target->clear(0, 0, 0, 0);
    std::lock_guard lock(mutex_);
    // Replaces the effect's earlier target, whatever its size.
    storeLocked(ImageCacheKey(makeBufferName(effect), 0), target, textureBytes(width, height));
    return target;
}

std::shared_ptr<Media::ResourceBuffer> VramCache::getRenderTarget(
    const Effect::EffectBase& effect, uint32_t width, uint32_t height)
{
    std::lock_guard lock(mutex_);
    auto target = findLocked(ImageCacheKey(makeBufferName(effect), 0));
    if (!target)
        return nullptr;
    // A width and height of 0 accept a target of any size.
    if ((width == 0 && height == 0) || (target->width == width && target->height == height))
        return target;
    return nullptr;
}

} // namespace Cache
