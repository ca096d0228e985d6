// What tests read of the blend states list: which entries were made.
#pragma once

#include <cstddef>
#include <mutex>

#include "media/BlendStateList.h"

namespace Shader {

struct BlendStateListProbe {
    static bool isCreated(const BlendStateList& list, int index)
    {
        std::lock_guard lock(list.mutex_);
        return list.states_.at(static_cast<size_t>(index)) != nullptr;
    }
};

} // namespace Shader
