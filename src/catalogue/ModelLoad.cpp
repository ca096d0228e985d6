// Definition of the "モデルファイル" input.
#include "catalogue/ModelLoad.h"

namespace Effect {

ModelLoad::ModelLoad()
    : EffectBase(L"モデルファイル", typeInput, mediaVideo, L"")
{
}

std::shared_ptr<EffectBase> ModelLoad::createInstance() { return std::make_shared<ModelLoad>(); }

} // namespace Effect
