// Straight movement at constant speed along the path of the item and its partners.
#include "effect/movement/LinearSpeed.h"

#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementMath.h"
#include "effect/movement/SectionPosition.h"

namespace Effect {

namespace {

// Segment lengths between consecutive points; easing doubles the first or last one so
// that the eased segment takes its share of time at the slower average speed.
std::vector<double> segmentLengths(const EffectItemNumber& item)
{
    const int n = static_cast<int>(item.values.size());
    std::vector<double> lengths;
    if (n < 2)
        return lengths;
    lengths.reserve(n - 1);
    MovementMath::Point3 previous = MovementMath::pathPoint(item, 0);
    for (int k = 1; k < n; ++k) {
        const MovementMath::Point3 point = MovementMath::pathPoint(item, k);
        lengths.push_back(MovementMath::distance(previous, point));
        previous = point;
    }
    if (item.flags & EffectItemNumber::flagAcceleration)
        lengths.front() *= 2.0;
    if (item.flags & EffectItemNumber::flagDeceleration)
        lengths.back() *= 2.0;
    return lengths;
}

MovementMath::Segment locate(const EffectItemNumber& item, const SectionPosition& position)
{
    return MovementMath::walk(segmentLengths(item), item.timeRemap(position.progress));
}

} // namespace

LinearSpeed::LinearSpeed()
    : MovementBase(L"直線移動(時間制御)", -1, 0, 0, 0, false, true, true)
{
}

double LinearSpeed::getValue(const EffectItemNumber& item, const SectionPosition& position, const RenderContext&) const
{
    const MovementMath::Segment segment = locate(item, position);
    const int k = segment.index;
    const bool easeIn = (item.flags & EffectItemNumber::flagAcceleration) && k == 0;
    const bool easeOut = (item.flags & EffectItemNumber::flagDeceleration) && k + 1 == position.sectionCount;
    return MovementMath::linear(item.valueAt(k), item.valueAt(k + 1), segment.u, easeIn, easeOut);
}

int LinearSpeed::getCurrentSection(const EffectItemNumber& item, const SectionPosition& position) const
{
    return locate(item, position).index;
}

std::vector<double> LinearSpeed::getPointPositions(const ObjectFrames&, const EffectItemNumber& item) const
{
    return MovementMath::innerFractions(segmentLengths(item));
}

} // namespace Effect
