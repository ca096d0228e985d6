// The movement of every new numeric item: the first value holds for the whole object.
#pragma once

#include "effect/movement/MovementBase.h"

namespace Effect {

class NoMove : public MovementBase {
public:
    NoMove();
    double getValue(
        const EffectItemNumber& item, const SectionPosition& position, const RenderContext& context) const override;
};

} // namespace Effect
