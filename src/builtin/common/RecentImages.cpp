/*
 * Keeps a list in order of last use under one lock: find moves a hit to the front, keep adds at
 * the front and cuts the tail.
 */
#include "builtin/common/RecentImages.h"

#include <algorithm>

namespace Effect {

// A capacity of 0 becomes 1, so keep does not drop the image it has just added.
RecentImages::RecentImages(size_t capacity)
    : capacity_(std::max<size_t>(capacity, 1))
{
}

std::shared_ptr<const Media::ResourceBuffer> RecentImages::find(const Key& key)
{
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (found == entries_.end())
        return nullptr;
    // splice relinks the entry without copying its key or image.
    entries_.splice(entries_.begin(), entries_, found);
    return entries_.front().image;
}

void RecentImages::keep(const Key& key, std::shared_ptr<const Media::ResourceBuffer> image)
{
    std::lock_guard<std::mutex> hold(lock_);
    // Two workers that missed together both made it: the later one replaces the first.
    std::erase_if(entries_, [&](const Entry& e) { return e.key == key; });
    entries_.push_front({ key, std::move(image) });
    while (entries_.size() > capacity_)
        entries_.pop_back();
}

} // namespace Effect
