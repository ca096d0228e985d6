// The play range of media inputs; not offered in the movement menus.
#include "effect/movement/MovieRange.h"

#include "effect/item/EffectItemNumber.h"

namespace Effect {

MovieRange::MovieRange()
    : MovementBase(L"再生範囲", 2, -1, -1, 0, true, false, false)
{
}

double MovieRange::getValue(const EffectItemNumber& item, const SectionPosition&, const RenderContext&) const
{
    return item.valueAt(0);
}

} // namespace Effect
