// The keys of the media caches: what is loaded (a file name, or "*" and a scene id)
// and which part of it (a block, a frame, or 0), with the hash the caches use.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Cache {

struct CacheKey {
    CacheKey() = default;
    CacheKey(std::wstring name, int32_t index)
        : name(std::move(name))
        , index(index)
    {
    }

    std::wstring name;
    int32_t index = 0;

    bool operator==(const CacheKey& other) const = default;
};

// One key type per cache, so a key of one cache cannot be handed to another.
struct AudioCacheKey : CacheKey {
    using CacheKey::CacheKey;
};
struct ImageCacheKey : CacheKey {
    using CacheKey::CacheKey;
};
struct ModelCacheKey : CacheKey {
    using CacheKey::CacheKey;
};
struct WaveformCacheKey : CacheKey {
    using CacheKey::CacheKey;
};

// FNV-1a over the index (sign-extended to 64 bits, low byte first) XOR FNV-1a over the
// name's UTF-16 code units (low byte first): the value does not depend on wchar_t's size.
uint64_t hashCacheKey(const std::wstring& name, int32_t index);

struct CacheKeyHash {
    size_t operator()(const CacheKey& key) const noexcept { return size_t(hashCacheKey(key.name, key.index)); }
};

} // namespace Cache
