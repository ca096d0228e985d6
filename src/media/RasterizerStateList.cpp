// Rasterizer entries: clockwise on screen is the front, depth clipping on.
#include "media/RasterizerStateList.h"

#include "platform/gpu/RasterizerState.h"

namespace Shader {

namespace {

Platform::Gpu::RasterizerDesc entry(Platform::Gpu::FillMode fill, Platform::Gpu::CullMode cull)
{
    Platform::Gpu::RasterizerDesc desc;
    desc.fill = fill;
    desc.cull = cull;
    desc.frontCounterClockwise = false;
    desc.depthClip = true;
    desc.scissor = false;
    return desc;
}

} // namespace

const Platform::Gpu::RasterizerState* RasterizerStateList::get(int index)
{
    // Built once, on the first call, and shared by all lists; the row order gives index its
    // meaning.
    static const Platform::Gpu::RasterizerDesc descriptions[count] = {
        entry(Platform::Gpu::FillMode::Solid, Platform::Gpu::CullMode::None),
        entry(Platform::Gpu::FillMode::Solid, Platform::Gpu::CullMode::Back),
        entry(Platform::Gpu::FillMode::Wireframe, Platform::Gpu::CullMode::None),
    };
    std::lock_guard lock(mutex_);
    // A negative index turns huge in the cast, so at() throws std::out_of_range for it as for 3,
    // before descriptions is indexed.
    auto& state = states_.at(static_cast<size_t>(index));
    // If create throws, the slot stays empty and the next call tries again.
    if (!state)
        state = Platform::Gpu::RasterizerState::create(descriptions[index]);
    // The list keeps ownership; get never replaces a filled slot, so later calls return the same
    // pointer.
    return state.get();
}

} // namespace Shader
