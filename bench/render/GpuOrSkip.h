// Whether a benchmark can measure on a GPU device: on a machine without one it is skipped,
// with the reason in its report, rather than measuring nothing.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "platform/gpu/Device.h"

namespace Bench {

inline bool gpuOrSkip(benchmark::State& state)
{
    std::string reason;
    if (Platform::Gpu::Device::available(&reason))
        return true;
    state.SkipWithError(("no GPU device: " + reason).c_str());
    return false;
}

} // namespace Bench
