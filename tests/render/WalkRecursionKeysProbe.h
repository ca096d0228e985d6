// What the audio render tests read of the walked scenes: how many the calling thread is
// inside.
#pragma once

#include <cstddef>
#include <mutex>
#include <thread>

#include "render/WalkRecursionKeys.h"

namespace Render {

struct WalkRecursionKeysProbe {
    static size_t count(const WalkRecursionKeys& keys)
    {
        std::lock_guard lock(keys.mutex_);
        const auto found = keys.keys_.find(std::this_thread::get_id());
        return found == keys.keys_.end() ? 0 : found->second.size();
    }
};

} // namespace Render
