// How much of the time the software renderer's rasteriser was at work, sampled from its
// threads' states while the object lives. The rasteriser takes the queued drawing of all
// contexts one scene at a time, every one of its threads on the same scene, so however many
// render workers feed it, it draws no more frames a second than it gets through when busy
// all the time: the frames a second over the share of the time it was busy bound them.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace Bench {

class RasteriserBusy {
public:
    // Finds the rasteriser's threads (named llvmpipe-N by the driver) and samples them
    // until stopped; without them (another driver) nothing is sampled.
    RasteriserBusy();
    ~RasteriserBusy();
    RasteriserBusy(const RasteriserBusy&) = delete;
    RasteriserBusy& operator=(const RasteriserBusy&) = delete;

    // Stops sampling; the share of samples in which one of its threads was running or
    // waiting for a core (negative when there was nothing to sample).
    double stop();

private:
    std::vector<int> stats_; // each thread's open /proc stat file
    std::atomic<bool> stop_ { false };
    long samples_ = 0;
    long busy_ = 0;
    std::thread sampler_;
};

} // namespace Bench
