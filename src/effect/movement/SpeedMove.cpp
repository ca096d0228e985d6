// A start value plus an amount per frame counted from the object's start.
#include "effect/movement/SpeedMove.h"

#include "effect/item/EffectItemNumber.h"
#include "effect/movement/SectionPosition.h"

namespace Effect {

SpeedMove::SpeedMove()
    : MovementBase(L"移動量指定", -1, -1, -1, 2, true, true, false)
{
}

double SpeedMove::getValue(const EffectItemNumber& item, const SectionPosition& position, const RenderContext&) const
{
    return item.valueAt(0) + item.valueAt(1) * position.offset;
}

bool SpeedMove::isPointValueUsed(const EffectItemNumber&, int index) const { return index == 0; }

} // namespace Effect
