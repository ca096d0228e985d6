// Render::ResourceCache: the named temporary pictures of one render pass, least recently
// used first out, within a budget counted in pixels.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace Media {
class ResourceBuffer;
}

namespace Render {

class ResourceCache {
public:
    // budget: pixels (width × height summed over the entries). The most recent entry is
    // kept even when it alone is larger; the others go, least recently used first.
    explicit ResourceCache(int64_t pixelBudget);
    ResourceCache(const ResourceCache&) = delete;
    ResourceCache& operator=(const ResourceCache&) = delete;

    // The picture of that name (now the most recently used), or empty.
    std::shared_ptr<Media::ResourceBuffer> find(const std::wstring& name);
    // Stores the picture under the name, replacing an earlier one, then trims to the
    // budget (never the picture just stored).
    void insert(const std::wstring& name, std::shared_ptr<Media::ResourceBuffer> picture);

    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::wstring name;
        std::shared_ptr<Media::ResourceBuffer> picture;
        int64_t pixels = 0;
    };
    void trim();

    int64_t budget_;
    int64_t total_ = 0;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<std::wstring, std::list<Entry>::iterator> index_;
    friend struct ResourceCacheProbe; // tests read the pixels the entries hold
};

} // namespace Render
