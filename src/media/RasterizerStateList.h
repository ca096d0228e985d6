// The three rasterizer states of the render pipeline, each made on first use:
// 0 solid without culling, 1 solid culling back faces, 2 wireframe.
#pragma once

#include <array>
#include <memory>
#include <mutex>

namespace Platform::Gpu {
class RasterizerState;
}

namespace Shader {

class RasterizerStateList {
public:
    static constexpr int count = 3;

    RasterizerStateList() = default;
    RasterizerStateList(const RasterizerStateList&) = delete;
    RasterizerStateList& operator=(const RasterizerStateList&) = delete;

    const Platform::Gpu::RasterizerState* get(int index);

private:
    // Render workers ask for the same entry at once on their first frames: one makes it,
    // the others wait and take that one.
    mutable std::mutex mutex_;
    std::array<std::shared_ptr<Platform::Gpu::RasterizerState>, count> states_;
    friend struct StateListProbe; // tests check which entries were made
};

} // namespace Shader
