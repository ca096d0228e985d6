// Whether a benchmark can measure on a GPU device: on a machine without one it is skipped,
// with the reason in its report, rather than measuring nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "support/GpuStart.h"

namespace Bench {

inline bool gpuOrSkip(benchmark::State& state)
{
    std::string reason;
    if (TestSupport::gpuAvailable(reason))
        return true;
    state.SkipWithError(("no GPU device: " + reason).c_str());
    return false;
}

} // namespace Bench
