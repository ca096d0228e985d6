// Smooth curve through the points, each section taking its own frames.
#pragma once

#include "effect/movement/MovementBase.h"

namespace Effect {

class InterpolationMove : public MovementBase {
public:
    InterpolationMove();
    double getValue(
        const EffectItemNumber& item, const SectionPosition& position, const RenderContext& context) const override;
};

} // namespace Effect
