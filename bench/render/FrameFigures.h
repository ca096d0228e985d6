// What the frame benchmark prints for each program composing the scene, per frame.
#pragma once

namespace Bench {

struct FrameFigures {
    bool valid = false;
    double fps = 0;
    double cpuMsPerFrame = 0;
    double faultsPerFrame = 0;
    double peakMegabytes = 0;
};

// The figures of our own five-layer frame, filled in by its benchmark.
FrameFigures& ourFrameFigures();

} // namespace Bench
