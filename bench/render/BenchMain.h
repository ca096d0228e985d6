// The main of a benchmark program that registers its own benchmarks or prints a summary
// of what they measured once they have run.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>

namespace Bench {

inline int runBenchmarks(int argc, char** argv, const std::function<void()>& afterwards = {})
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterwards)
        afterwards();
    return 0;
}

} // namespace Bench
