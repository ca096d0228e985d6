// What tests read of the sampler states list: which entries were made.
#pragma once

#include <cstddef>
#include <mutex>

#include "media/SamplerStateList.h"

namespace Shader {

struct SamplerStateListProbe {
    static bool isCreated(const SamplerStateList& list, int index)
    {
        std::lock_guard lock(list.mutex_);
        return list.states_.at(static_cast<size_t>(index)) != nullptr;
    }
};

} // namespace Shader
