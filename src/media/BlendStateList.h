// The fixed, numbered blend states of the render pipeline, each made on first use.
#pragma once

#include <array>
#include <memory>
#include <mutex>

namespace Platform::Gpu {
class BlendState;
}

namespace Shader {

class BlendStateList {
public:
    static constexpr int count = 22;

    // The entries code asks for by name; premultiplied colours, s = shader output,
    // d = target, f = blend factor.
    enum Entry : int {
        over = 0, // s + d · (1 − s alpha)
        replace = 4, // the blend unit off: s
        multiplyColour = 11, // colour d · s, alpha d
        addByFactor = 14, // colour s · f + d, alpha s · f + d · (1 − s alpha)
    };

    BlendStateList() = default;
    BlendStateList(const BlendStateList&) = delete;
    BlendStateList& operator=(const BlendStateList&) = delete;

    // The entry, made the first time it is asked for; index must be below count.
    const Platform::Gpu::BlendState* get(int index);

private:
    // Render workers ask for the same entry at once on their first frames: one makes it,
    // the others wait and take that one.
    mutable std::mutex mutex_;
    std::array<std::shared_ptr<Platform::Gpu::BlendState>, count> states_;
    friend struct StateListProbe; // tests check which entries were made
};

} // namespace Shader
