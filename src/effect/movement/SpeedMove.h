// A start value plus a fixed amount per frame.
#pragma once

#include "effect/movement/MovementBase.h"

namespace Effect {

class SpeedMove : public MovementBase {
public:
    SpeedMove();
    double getValue(
        const EffectItemNumber& item, const SectionPosition& position, const RenderContext& context) const override;
    bool isPointValueUsed(const EffectItemNumber& item, int index) const override;
};

} // namespace Effect
