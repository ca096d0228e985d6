// The fixed, numbered sampler states of the render pipeline, each made on first use.
#pragma once

#include <array>
#include <memory>

namespace Platform::Gpu {
class Sampler;
}

namespace Shader {

class SamplerStateList {
public:
    static constexpr int count = 8;

    SamplerStateList() = default;
    SamplerStateList(const SamplerStateList&) = delete;
    SamplerStateList& operator=(const SamplerStateList&) = delete;

    // The entry, made the first time it is asked for. A failed creation throws and
    // leaves the entry empty, so the next use tries again.
    const std::shared_ptr<Platform::Gpu::Sampler>& get(int index);
    bool isCreated(int index) const { return states_.at(static_cast<size_t>(index)) != nullptr; }

private:
    std::array<std::shared_ptr<Platform::Gpu::Sampler>, count> states_;
};

} // namespace Shader
