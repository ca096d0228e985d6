// What the frame benchmark prints for each program composing the scene, per frame.
#pragma once

#include <cstddef>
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
    // A peer whose runs all ended well, its figures possible or not (ours: when valid).
    bool ran = false;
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
// Ours again for as many frames as a peer's round, after one unmeasured, on the worker
// their benchmark used: the five-layer scene (still or turning) or a row of frameRows.
FrameFigures measureOurFiveLayer(bool turning, int frames);
FrameFigures measureOurRow(size_t row, int frames);

// The least pixel work of a frame of a row of frameRows through our own GPU path: one
// full-frame pass reading one texture, and one pass per layer over its own pixels. Beside
// them two forms of composing the frame the editor does not take, to weigh against its
// draws: every layer composed in one full-frame fragment pass, and the same by tiles,
// each reading only the layers that reach it. Filled in by their benchmark.
struct FloorFigures {
    FrameFigures fullFrame;
    FrameFigures perLayer;
    FrameFigures onePass;
    FrameFigures onePassTiled;
};
FloorFigures& floorFigures(size_t row);
// Registers their benchmark; called after every other is registered, so that it runs last
// and its pictures enter no frame's peak memory.
void registerFrameFloor();

} // namespace Bench
