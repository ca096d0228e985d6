// Definition of the "図形" input.
#include "catalogue/FigureLoad.h"

namespace Effect {

FigureLoad::FigureLoad()
    : EffectBase(L"図形", typeInput, mediaVideo, L"")
{
}

std::shared_ptr<EffectBase> FigureLoad::createInstance() { return std::make_shared<FigureLoad>(); }

} // namespace Effect
