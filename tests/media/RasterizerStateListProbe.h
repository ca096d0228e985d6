// What tests read of the rasterizer states list: which entries were made.
#pragma once

#include <cstddef>
#include <mutex>

#include "media/RasterizerStateList.h"

namespace Shader {

struct RasterizerStateListProbe {
    static bool isCreated(const RasterizerStateList& list, int index)
    {
        std::lock_guard lock(list.mutex_);
        return list.states_.at(static_cast<size_t>(index)) != nullptr;
    }
};

} // namespace Shader
