// Values that jump at each point.
#include "effect/movement/TeleportationMove.h"

#include "effect/item/EffectItemNumber.h"
#include "effect/movement/SectionPosition.h"

namespace Effect {

TeleportationMove::TeleportationMove()
    : MovementBase(L"瞬間移動", -1, -1, -1, -1, true, true, false)
{
}

double TeleportationMove::getValue(
    const EffectItemNumber& item, const SectionPosition& position, const RenderContext&) const
{
    return item.valueAt(position.sectionIndex);
}

bool TeleportationMove::isPointValueUsed(const EffectItemNumber& item, int index) const
{
    // The last point's value is never shown: the last section shows the point before it.
    return index < static_cast<int>(item.values.size()) - 1;
}

} // namespace Effect
