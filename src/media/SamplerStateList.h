// The fixed, numbered sampler states of the render pipeline, each made on first use.
#pragma once

#include <array>
#include <memory>
#include <mutex>

namespace Platform::Gpu {
class Sampler;
}

namespace Shader {

// The entries of the list, by filter and by what a read outside the texture gives; the
// numbers are also those scripts pass.
enum SamplerEntry : int {
    linearTransparentBorder = 0,
    linearClamp = 1,
    linearWrap = 2,
    linearMirror = 3,
    // Mirrored across, transparent above and below.
    linearMirrorAcrossBorderDown = 4,
    pointTransparentBorder = 5,
    pointClamp = 6,
    linearWhiteBorder = 7,
};

class SamplerStateList {
public:
    static constexpr int count = 8;

    SamplerStateList() = default;
    SamplerStateList(const SamplerStateList&) = delete;
    SamplerStateList& operator=(const SamplerStateList&) = delete;

    // The entry, made the first time it is asked for. A failed creation throws and
    // leaves the entry empty, so the next use tries again.
    const std::shared_ptr<Platform::Gpu::Sampler>& get(int index);

private:
    // Render workers ask for the same entry at once on their first frames: one makes it,
    // the others wait and take that one.
    mutable std::mutex mutex_;
    std::array<std::shared_ptr<Platform::Gpu::Sampler>, count> states_;
    friend struct StateListProbe; // tests check which entries were made
};

} // namespace Shader
