// What tests read of the GPU state lists (blend, rasterizer, sampler): which entries were made.
#pragma once

#include <cstddef>
#include <mutex>

#include "media/BlendStateList.h"
#include "media/RasterizerStateList.h"
#include "media/SamplerStateList.h"

namespace Shader {

struct StateListProbe {
    template <typename List> static bool isCreated(const List& list, int index)
    {
        std::lock_guard lock(list.mutex_);
        return list.states_.at(static_cast<size_t>(index)) != nullptr;
    }
};

} // namespace Shader
