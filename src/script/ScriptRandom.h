// Plugin::ScriptRandom: the deterministic random numbers of scripts: the same seed and
// frame always give the same number, so random motion is stable between renders.
#pragma once

#include <cstdint>

namespace Plugin {

class ScriptRandom {
public:
    static uint64_t mix(int32_t seed, int32_t frame);
    // low + mix mod (high − low + 1), bounds swapped when reversed; the full 64-bit range
    // (where the count wraps to 0) takes the mix itself as the offset.
    static int64_t range(int64_t low, int64_t high, int32_t seed, int32_t frame);
    // In [0, 1).
    static double unit(int32_t seed, int32_t frame);
    // The seed of a run: layer, part and item, changed by the script's seed argument.
    static int32_t seed(int32_t base, bool hasArgument, int32_t argument);
};

} // namespace Plugin
