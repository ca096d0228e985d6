// The few images a filter made last, each kept under the bytes of everything it was made
// from, so a frame that needs the same one again finds it instead of drawing it anew.
// Render workers share one keep: the lock covers only the look-up, and an image found is
// shared, so a worker still reading it is not disturbed when a newer one pushes it out.
// Kept images are only read once stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace Media {
class ResourceBuffer;
}

namespace Effect {

class RecentImages {
public:
    using Key = std::vector<uint8_t>;

    explicit RecentImages(size_t capacity);

    // The image kept under key (it becomes the newest), or null.
    std::shared_ptr<const Media::ResourceBuffer> find(const Key& key);
    // Keeps image under key as the newest entry, dropping the oldest beyond the capacity.
    void keep(const Key& key, std::shared_ptr<const Media::ResourceBuffer> image);

private:
    struct Entry {
        Key key;
        std::shared_ptr<const Media::ResourceBuffer> image;
    };
    const size_t capacity_;
    std::mutex lock_;
    std::list<Entry> entries_; // newest first
};

} // namespace Effect
