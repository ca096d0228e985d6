// Smooth curve through the points at constant path speed, remapped by the time-control curve.
#pragma once

#include "effect/movement/MovementBase.h"

namespace Effect {

class InterpolationSpeed : public MovementBase {
public:
    InterpolationSpeed();
    double getValue(
        const EffectItemNumber& item, const SectionPosition& position, const RenderContext& context) const override;
    int getCurrentSection(const EffectItemNumber& item, const SectionPosition& position) const override;
    std::vector<double> getPointPositions(const ObjectFrames& object, const EffectItemNumber& item) const override;
};

} // namespace Effect
