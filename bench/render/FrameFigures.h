// What the frame benchmark prints for each program composing the scene, per frame.
#pragma once

#include <ctime>

namespace Bench {

// CPU seconds of every thread of this process so far, the rasteriser's included: what a
// frame costs the machine, which a loaded machine changes far less than the wall time.
inline double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct FrameFigures {
    bool valid = false;
    double fps = 0;
    double cpuMsPerFrame = 0;
    double faultsPerFrame = 0;
    double peakMegabytes = 0;
};

// The figures of our own five-layer frame, filled in by its benchmark.
FrameFigures& ourFrameFigures();
// The same with every layer turning a little each frame.
FrameFigures& ourTurningFigures();
// Ours for each row of frameRows (FiveLayerScene.h), filled in by their benchmark.
FrameFigures& ourRowFigures(size_t row);

} // namespace Bench
