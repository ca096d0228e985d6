// Straight movement between the points of each section.
#include "effect/movement/LinearMove.h"

#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementMath.h"
#include "effect/movement/SectionPosition.h"

namespace Effect {

// Blends straight between the two values that bound the current section, timed by that section's
// own frames, so a short section moves faster than a long one for the same change of value.
LinearMove::LinearMove()
    : MovementBase(L"直線移動", -1, 0, 0, 0, true, true, false)
{
}

double LinearMove::getValue(const EffectItemNumber& item, const SectionPosition& position, const RenderContext&) const
{
    const int i = position.sectionIndex;
    const double t = position.offset / position.sectionLength;
    // With three sections, only section 0 can ease in and only section 2 can ease out.
    const bool easeIn = (item.flags & EffectItemNumber::flagAcceleration) && i == 0;
    const bool easeOut = (item.flags & EffectItemNumber::flagDeceleration) && i + 1 == position.sectionCount;
    return MovementMath::linear(item.valueAt(i), item.valueAt(i + 1), t, easeIn, easeOut);
}

} // namespace Effect
