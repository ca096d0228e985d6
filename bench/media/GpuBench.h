// What the GPU benchmarks of this program share: the media service made once with the
// shipped working formats, and the frame rate counter.
#pragma once

#include <benchmark/benchmark.h>

namespace Bench {

// False (and the benchmark skipped with the reason) when there is no GPU device.
bool haveGpu(benchmark::State& state);
// Frames per second; every benchmark here runs on real time, so the rate is per
// wall-clock second including the wait for the GPU.
void countFrames(benchmark::State& state);

} // namespace Bench
