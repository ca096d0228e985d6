// Each section holds the value of its first point and jumps at the next.
#pragma once

#include "effect/movement/MovementBase.h"

namespace Effect {

class TeleportationMove : public MovementBase {
public:
    TeleportationMove();
    double getValue(
        const EffectItemNumber& item, const SectionPosition& position, const RenderContext& context) const override;
    bool isPointValueUsed(const EffectItemNumber& item, int index) const override;
};

} // namespace Effect
