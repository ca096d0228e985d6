// Smooth curve through the points, each section taking its own frames.
#include "effect/movement/InterpolationMove.h"

#include <algorithm>

#include "effect/context/ObjectFrames.h"
#include "effect/context/RenderContext.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementMath.h"
#include "effect/movement/SectionPosition.h"

namespace Effect {

InterpolationMove::InterpolationMove()
    : MovementBase(L"補間移動", -1, 1, 1, -1, true, true, false)
{
}

double InterpolationMove::getValue(
    const EffectItemNumber& item, const SectionPosition& position, const RenderContext& context) const
{
    const int i = position.sectionIndex;
    const int c = position.sectionCount;
    const int length = position.sectionLength;
    const double t = position.offset / length;

    using MovementMath::Point3;
    const Point3 before = MovementMath::pathPoint(item, i - 1);
    Point3 pm1 = before;
    const Point3 p0 = MovementMath::pathPoint(item, i);
    const Point3 p1 = MovementMath::pathPoint(item, i + 1);
    Point3 p2 = MovementMath::pathPoint(item, i + 2);
    // Without easing the ends continue the path; with it they start or stop at rest.
    if (i <= 0 && !(item.flags & EffectItemNumber::flagAcceleration))
        pm1 = MovementMath::extrapolate(p0, p1, p2);
    if (i >= c - 1 && !(item.flags & EffectItemNumber::flagDeceleration))
        p2 = MovementMath::extrapolate(p1, p0, before);

    // The neighbouring sections' frames shape the time warp so that speed is continuous
    // across points whose sections differ in length.
    int previousLength = length;
    int nextLength = length;
    if (context.object) {
        if (i > 0)
            previousLength = context.object->sectionLength(i - 1);
        if (i < c - 1)
            nextLength = context.object->sectionLength(i + 1);
    }
    const double a1 = (static_cast<double>(length) / std::max(1, length + previousLength)) * 0.75;
    const double a2 = 1.0 - (static_cast<double>(length) / std::max(1, length + nextLength)) * 0.75;
    const double s = 3.0 * a1 * t * ((1.0 - t) * (1.0 - t)) + (3.0 * a2 * (1.0 - t) + t) * (t * t);

    return MovementMath::smooth(pm1.x, p0.x, p1.x, p2.x, MovementMath::distance(pm1, p0),
        MovementMath::distance(p0, p1), MovementMath::distance(p1, p2), s);
}

} // namespace Effect
