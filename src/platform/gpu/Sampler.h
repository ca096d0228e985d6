// A sampler object: filter, address modes and border colour.
#pragma once

#include <cstdint>
#include <memory>

namespace Platform::Gpu {

// Describes a sampler and owns the GL object made from it. The description is fixed at creation
// and kept beside the GL name.
enum class Filter { Linear, Point };
enum class AddressMode { Wrap, Mirror, Clamp, Border };

struct SamplerDesc {
    Filter filter = Filter::Linear;
    AddressMode addressU = AddressMode::Clamp;
    AddressMode addressV = AddressMode::Clamp;
    AddressMode addressW = AddressMode::Clamp;
    // Read by GL only on an axis whose mode is Border.
    float borderColor[4] = { 0, 0, 0, 0 };
    float minLod = 0;
    float maxLod = 0;
};

class Sampler {
public:
    static std::shared_ptr<Sampler> create(const SamplerDesc& desc);
    ~Sampler();
    // A copy would delete the same GL name a second time.
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;

    const SamplerDesc& desc() const { return desc_; }
    uint32_t id() const { return id_; }

private:
    Sampler(const SamplerDesc& desc, uint32_t id)
        : desc_(desc)
        , id_(id)
    {
    }
    SamplerDesc desc_;
    uint32_t id_;
};

} // namespace Platform::Gpu
