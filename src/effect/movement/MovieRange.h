// The play range of media inputs: two values, the first of which is read.
#pragma once

#include "effect/movement/MovementBase.h"

namespace Effect {

class MovieRange : public MovementBase {
public:
    MovieRange();
    double getValue(
        const EffectItemNumber& item, const SectionPosition& position, const RenderContext& context) const override;
};

} // namespace Effect
