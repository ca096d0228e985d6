// Effect::RandomSequence: the deterministic 64-bit random numbers of the particle output and
// the quake filter. A sequence is seeded from a number n (a particle, a shake period) and a
// key k (which object, which section), so that any frame computes the same numbers without
// stored state and frames can render in any order.
#pragma once

#include <cstdint>

namespace Effect {

class RandomSequence {
public:
    // n and k are sign-extended to 64 bits; every step wraps around.
    RandomSequence(int64_t n, int64_t k);

    // The next number in [0, 1].
    float next();

private:
    uint64_t u;
    friend struct RandomSequenceProbe; // tests read the state against hand-computed values
};

} // namespace Effect
