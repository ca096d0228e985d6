// Smooth random walk between two values, with a new target every N frames.
#pragma once

#include <cstdint>

#include "effect/movement/MovementBase.h"

namespace Effect {

class RandomMove : public MovementBase {
public:
    RandomMove();
    double getValue(
        const EffectItemNumber& item, const SectionPosition& position, const RenderContext& context) const override;
    bool canDrawTrajectory(const EffectItemNumber& item) const override;

    // The 32-bit hash of an item: its name (over UTF-16), scale and range.
    static uint32_t itemHash(const EffectItemNumber& item);
    // The random number 0..1 of key j for a seed.
    static double random(int32_t seed, int32_t key);
};

} // namespace Effect
