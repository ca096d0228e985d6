// Straight movement from point to point, each section taking its own frames.
#pragma once

#include "effect/movement/MovementBase.h"

namespace Effect {

class LinearMove : public MovementBase {
public:
    LinearMove();
    double getValue(
        const EffectItemNumber& item, const SectionPosition& position, const RenderContext& context) const override;
};

} // namespace Effect
