// Definition of the "フレームバッファ" input.
#include "catalogue/FrameLoad.h"

namespace Effect {

FrameLoad::FrameLoad()
    : EffectBase(L"フレームバッファ", typeInput, mediaVideo, L"")
{
}

std::shared_ptr<EffectBase> FrameLoad::createInstance() { return std::make_shared<FrameLoad>(); }

} // namespace Effect
