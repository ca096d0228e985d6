// Textures and render targets kept for reuse: a frame's temporary images come from here
// and go back here, so a software rasteriser does not map and fault in fresh memory for
// every one of them.
#pragma once

#include "platform/gpu/Texture.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

namespace Platform::Gpu {

class TexturePool : public std::enable_shared_from_this<TexturePool> {
public:
    static constexpr uint64_t defaultBudget = uint64_t { 256 } << 20;
    static constexpr uint64_t largestBudget = uint64_t { 1024 } << 20;
    // The process pool's budget on a machine of memoryBytes: an eighth of it, at least
    // defaultBudget and at most largestBudget. A filter that grows its images (a bloom
    // blurring at four ranges) draws on a few hundred megabytes of textures of sizes
    // that come back each frame; a pool smaller than that drops each before its size is
    // asked for again, and on a software rasteriser every new texture costs its memory
    // mapped and faulted in afresh, several times what drawing into it costs.
    static uint64_t budgetFor(uint64_t memoryBytes);

    // The process's pool. Other pools must be held by a shared pointer, or what they
    // lend is deleted instead of returned.
    static TexturePool& get();

    // budgetBytes: bytes of idle textures kept at most; the oldest idle ones go first.
    explicit TexturePool(uint64_t budgetBytes = defaultBudget);
    ~TexturePool();
    TexturePool(const TexturePool&) = delete;
    TexturePool& operator=(const TexturePool&) = delete;

    // A texture of the description: an idle one of the same size, format and use when
    // there is one, otherwise a new one. With data, that is its contents; without, it is
    // cleared to transparent black, as a new texture is. Dropping the last reference
    // gives it back to the pool. Throws GpuError.
    std::shared_ptr<Texture> acquire(const TextureDesc& desc, const void* data = nullptr, size_t rowPitch = 0);
    // The same without the clear: what a reused texture holds is left in it. Only for a
    // caller that writes every texel it or its readers will read (a copy target).
    std::shared_ptr<Texture> acquireForOverwrite(const TextureDesc& desc);
    // Deletes every idle texture now, giving their memory back (a user's "discard cache").
    // Textures lent out are not touched; they come back to the pool as usual.
    void dropIdle();

    static uint64_t bytesOf(const TextureDesc& desc);

private:
    // An idle texture of the description, taken out of the list; null when there is none.
    std::unique_ptr<Texture> takeIdle(const TextureDesc& desc);
    std::shared_ptr<Texture> lend(std::unique_ptr<Texture> texture);
    void giveBack(std::unique_ptr<Texture> texture);
    // Takes idle textures past the budget out of the list; deleted by the caller outside the lock.
    std::list<std::unique_ptr<Texture>> overBudgetLocked();

    mutable std::mutex mutex_;
    std::list<std::unique_ptr<Texture>> idle_; // most recently returned first
    const uint64_t budget_;
    uint64_t idleBytes_ = 0;
    // acquire() served from idle textures, and those that made a new one.
    uint64_t reuses_ = 0;
    uint64_t creates_ = 0;
    friend struct TexturePoolProbe; // tests read what is kept idle and how acquire() served
};

} // namespace Platform::Gpu
