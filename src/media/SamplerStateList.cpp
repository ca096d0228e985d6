// Sampler entries 0 to 7: only the top mip level is ever read.
#include "media/SamplerStateList.h"

#include "media/GpuFormat.h"
#include "platform/gpu/Sampler.h"

namespace Shader {

namespace {

using Platform::Gpu::AddressMode;
using Platform::Gpu::Filter;

// Describes the samplers in a constant table and creates the GPU object for an entry when it is
// first asked for. get() uses one index for both the descriptions and the cached states, so the
// table rows must stay in the order of SamplerEntry.
Platform::Gpu::SamplerDesc entry(Filter filter, AddressMode u, AddressMode v, AddressMode w, float border = 0)
{
    Platform::Gpu::SamplerDesc desc;
    desc.filter = filter;
    desc.addressU = u;
    desc.addressV = v;
    desc.addressW = w;
    for (float& c : desc.borderColor)
        c = border;
    desc.minLod = 0;
    desc.maxLod = 0;
    return desc;
}

constexpr auto border = AddressMode::Border;
constexpr auto clamp = AddressMode::Clamp;
constexpr auto wrap = AddressMode::Wrap;
constexpr auto mirror = AddressMode::Mirror;

// In the order of SamplerEntry.
const Platform::Gpu::SamplerDesc descriptions[SamplerStateList::count] = {
    entry(Filter::Linear, border, border, border),
    entry(Filter::Linear, clamp, clamp, clamp),
    entry(Filter::Linear, wrap, wrap, wrap),
    entry(Filter::Linear, mirror, mirror, mirror),
    entry(Filter::Linear, mirror, border, border),
    entry(Filter::Point, border, border, border),
    entry(Filter::Point, clamp, clamp, clamp),
    entry(Filter::Linear, border, border, border, 1),
};
// Ties count to the last entry, 7 + 1 = 8; it cannot tell whether the rows are in order.
static_assert(linearWhiteBorder + 1 == SamplerStateList::count);

} // namespace

const std::shared_ptr<Platform::Gpu::Sampler>& SamplerStateList::get(int index)
{
    std::lock_guard lock(mutex_);
    // at() throws for an index outside 0 to 7, a negative one becoming a huge size_t, so
    // descriptions[index] below is reached with a valid index.
    auto& state = states_.at(static_cast<size_t>(index));
    if (!state) {
        state = Media::gpuCall("Shader::SamplerStateList::get", "Direct3DService::Get().device->CreateSamplerState",
            [&] { return Platform::Gpu::Sampler::create(descriptions[index]); });
    }
    return state;
}

} // namespace Shader
