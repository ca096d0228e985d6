// The movement of every new numeric item.
#include "effect/movement/NoMove.h"

#include "effect/item/EffectItemNumber.h"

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
