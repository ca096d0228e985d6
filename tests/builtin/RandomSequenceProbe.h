// What RandomSequenceTest reads of a sequence: its whole 64-bit state, which the numbers
// it hands out show only in part.
#pragma once

#include <cstdint>

#include "builtin/common/RandomSequence.h"

namespace Effect {

struct RandomSequenceProbe {
    static uint64_t state(const RandomSequence& sequence) { return sequence.u; }
};

} // namespace Effect
