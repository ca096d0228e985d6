// Defaults of the movement operations.
#include "effect/movement/MovementBase.h"

#include <algorithm>

#include "effect/context/ObjectFrames.h"
#include "foundation/Exception.h"

namespace Effect {

// Keeps the traits a concrete movement hands to its constructor and gives fallback answers to the
// virtual queries, so a subclass overrides just those where it differs. The name is held as a bare
// pointer, so its text must outlive the instance. Computing a value has no fallback and throws.
MovementBase::MovementBase(const wchar_t* name, int fixedPointCount, int acceleration, int deceleration,
    int ignoreMiddlePoints, bool editableAtPoints, bool listed, bool timeControl, std::vector<double> defaultParams)
    : name(name)
    , fixedPointCount(fixedPointCount)
    , defaultParams(std::move(defaultParams))
    , acceleration(acceleration)
    , deceleration(deceleration)
    , ignoreMiddlePoints(ignoreMiddlePoints)
    , editableAtPoints(editableAtPoints)
    , listed(listed)
    , timeControl(timeControl)
{
}

double MovementBase::getValue(const EffectItemNumber&, const SectionPosition&, const RenderContext&) const
{
    throw System::Exception("Effect::MovementBase::getValue", "not implement.");
}

int MovementBase::getCurrentSection(const EffectItemNumber&, const SectionPosition&) const { return -1; }

std::vector<double> MovementBase::getPointPositions(const ObjectFrames& object, const EffectItemNumber&) const
{
    std::vector<double> positions;
    positions.reserve(object.middlePoints.size());
    // Points are not shifted by start, so they must count from the object's first frame: start
    // 100, end 200 and a point at 25 give 0.25. The max avoids dividing by zero when start and end
    // are equal.
    const double unit = 1.0 / std::max(1, object.end - object.start);
    for (int point : object.middlePoints)
        positions.push_back(unit * point);
    return positions;
}

bool MovementBase::isPointValueUsed(const EffectItemNumber&, int) const { return true; }

bool MovementBase::canDrawTrajectory(const EffectItemNumber&) const { return true; }

} // namespace Effect
