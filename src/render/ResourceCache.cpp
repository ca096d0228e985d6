// Render::ResourceCache.
#include "render/ResourceCache.h"

#include "media/ResourceBuffer.h"

namespace Render {

ResourceCache::ResourceCache(int64_t pixelBudget)
    : budget_(pixelBudget)
{
    trim();
}

std::shared_ptr<Media::ResourceBuffer> ResourceCache::find(const std::wstring& name)
{
    const auto found = index_.find(name);
    if (found == index_.end())
        return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->picture;
}

void ResourceCache::insert(const std::wstring& name, std::shared_ptr<Media::ResourceBuffer> picture)
{
    if (const auto found = index_.find(name); found != index_.end()) {
        total_ -= found->second->pixels;
        entries_.erase(found->second);
        index_.erase(found);
    }
    if (!picture)
        return;
    const int64_t pixels = int64_t { picture->width } * picture->height;
    entries_.push_front({ name, std::move(picture), pixels });
    index_[name] = entries_.begin();
    total_ += pixels;
    trim();
}

void ResourceCache::trim()
{
    // The newest entry stays even when it alone is over the budget: a script that asked
    // for one large picture gets it, and the next insertion lets it go first.
    while (entries_.size() > 1 && total_ > budget_) {
        total_ -= entries_.back().pixels;
        index_.erase(entries_.back().name);
        entries_.pop_back();
    }
}

} // namespace Render
