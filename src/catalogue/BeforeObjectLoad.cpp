// Definition of the "直前オブジェクト" input.
#include "catalogue/BeforeObjectLoad.h"

namespace Effect {

BeforeObjectLoad::BeforeObjectLoad()
    : EffectBase(L"直前オブジェクト", typeInput, mediaVideo, L"")
{
}

std::shared_ptr<EffectBase> BeforeObjectLoad::createInstance() { return std::make_shared<BeforeObjectLoad>(); }

} // namespace Effect
