// The movement of every new numeric item.
#include "effect/framework/NoMove.h"

#include "effect/framework/EffectItemNumber.h"

namespace Effect {

NoMove::NoMove()
    : MovementBase(L"移動無し", 1, -1, -1, 0, true, true, false)
{
}

double NoMove::getValue(const EffectItemNumber& item, const SectionPosition&, const RenderContext&) const
{
    return item.valueAt(0);
}

} // namespace Effect
