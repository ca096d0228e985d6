// Render::RenderWorkerBase: the recursion keys of the walks.
#include "render/RenderWorkerBase.h"

#include "foundation/Log.h"

namespace Render {

RenderWorkerBase::KeyGuard::~KeyGuard()
{
    // A guard built with -1 holds no key and removes nothing.
    if (key_ != -1)
        worker_.leaveScene(key_);
}

bool RenderWorkerBase::enterScene(int32_t key)
{
    // A refused insert leaves the outer pass's key in place; the refused pass must not remove it.
    if (recursionKeys_.insert(key).second)
        return true;
    System::Log::warn("Render::RenderWorkerBase::RenderSection::RenderSection", "recursive scene. index=%d num=%d", key,
        static_cast<int>(recursionKeys_.size()));
    return false;
}

} // namespace Render
