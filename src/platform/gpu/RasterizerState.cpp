// Rasterizer states (applied by the context when it draws).
#include "platform/gpu/RasterizerState.h"

namespace Platform::Gpu {

std::shared_ptr<RasterizerState> RasterizerState::create(const RasterizerDesc& desc)
{
    return std::shared_ptr<RasterizerState>(new RasterizerState(desc));
}

} // namespace Platform::Gpu
