// Render::WalkRecursionKeys.
#include "render/WalkRecursionKeys.h"

#include "foundation/Log.h"

namespace Render {

bool WalkRecursionKeys::enter(int32_t key)
{
    int size;
    {
        std::lock_guard lock(mutex_);
        // The first scene a thread walks creates its set here; leave and clear take it out again.
        auto& keys = keys_[std::this_thread::get_id()];
        if (keys.insert(key).second)
            return true;
        // Read under the lock, so the warning can be logged without it.
        size = static_cast<int>(keys.size());
    }
    System::Log::warn(
        "Render::RenderWorkerBase::RenderSection::RenderSection", "recursive scene. index=%d num=%d", key, size);
    return false;
}

// Call it only after an enter that returned true: a refused enter adds nothing, so leaving would
// drop the outer walk's key. An unknown key is ignored.
void WalkRecursionKeys::leave(int32_t key)
{
    std::lock_guard lock(mutex_);
    const auto found = keys_.find(std::this_thread::get_id());
    if (found == keys_.end())
        return;
    found->second.erase(key);
    if (found->second.empty())
        keys_.erase(found);
}

void WalkRecursionKeys::clear()
{
    std::lock_guard lock(mutex_);
    keys_.erase(std::this_thread::get_id());
}

bool WalkRecursionKeys::holds(int32_t key) const
{
    std::lock_guard lock(mutex_);
    const auto found = keys_.find(std::this_thread::get_id());
    return found != keys_.end() && found->second.contains(key);
}

} // namespace Render
