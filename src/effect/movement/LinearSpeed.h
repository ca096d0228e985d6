// Straight movement at constant speed along the whole path, remapped by the time-control curve.
#pragma once

#include "effect/movement/MovementBase.h"

namespace Effect {

class LinearSpeed : public MovementBase {
public:
    LinearSpeed();
    double getValue(
        const EffectItemNumber& item, const SectionPosition& position, const RenderContext& context) const override;
    int getCurrentSection(const EffectItemNumber& item, const SectionPosition& position) const override;
    std::vector<double> getPointPositions(const ObjectFrames& object, const EffectItemNumber& item) const override;
};

} // namespace Effect
