// Blend states (applied by the context when it draws).
#include "platform/gpu/BlendState.h"

namespace Platform::Gpu {

std::shared_ptr<BlendState> BlendState::create(const BlendDesc& desc)
{
    return std::shared_ptr<BlendState>(new BlendState(desc));
}

} // namespace Platform::Gpu
