// What the GPU benchmarks of this program share: the media service made once with the
// shipped working formats, and the frame rate counter.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

namespace Platform::Gpu {
class Texture;
}

namespace Bench {

// False (and the benchmark skipped with the reason) when there is no GPU device.
bool haveGpu(benchmark::State& state);
// Frames per second; every benchmark here runs on real time, so the rate is per
// wall-clock second including the wait for the GPU.
void countFrames(benchmark::State& state);

// The cheapest pass over every pixel of a working-format image found on this renderer:
// target takes source's pixels unchanged, a compute pass in the form the cheapest filters
// take (eight pixels of a column a thread, the source read as a storage image). The
// floor under any pass that must read one image and write another of the same size.
void computeCopy(
    const std::shared_ptr<Platform::Gpu::Texture>& target, const std::shared_ptr<Platform::Gpu::Texture>& source);

} // namespace Bench
