// Media::GlyphImageCache.
#include "media/GlyphImageCache.h"

namespace Media {

// Keeps a map of glyph pictures beside a list of their keys in order of use, both changed under
// one mutex so that they always agree.
GlyphImageCache& GlyphImageCache::instance()
{
    static GlyphImageCache cache;
    return cache;
}

bool GlyphImageCache::find(const Key& key, Image& image)
{
    std::lock_guard lock(mutex);
    const auto found = entries.find(key);
    if (found == entries.end())
        return false;
    // Splicing moves the node without invalidating the iterator its entry holds.
    ages.splice(ages.begin(), ages, found->second.age);
    image = found->second.image;
    return true;
}

void GlyphImageCache::store(const Key& key, Image image)
{
    // Each pixel of the working picture takes four half floats.
    const uint64_t size = image.canvas ? uint64_t { image.canvas->width() } * image.canvas->height() * 8 + 64 : 64;
    std::lock_guard lock(mutex);
    // A second entry for a key would leave a stray age node, and an oversized image would empty
    // the cache for nothing.
    if (entries.count(key) || size > budgetBytes)
        return;
    while (bytes + size > budgetBytes && !ages.empty()) {
        const auto oldest = entries.find(ages.back());
        bytes -= oldest->second.bytes;
        entries.erase(oldest);
        ages.pop_back();
    }
    ages.push_front(key);
    entries.emplace(key, Entry { std::move(image), size, ages.begin() });
    bytes += size;
}

void GlyphImageCache::clear()
{
    std::lock_guard lock(mutex);
    entries.clear();
    ages.clear();
    bytes = 0;
}

} // namespace Media
