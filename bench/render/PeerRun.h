// Runs another program to completion and measures it: wall time, CPU time of it and its
// threads, page faults and peak resident memory.
#pragma once

#include "FrameFigures.h"

#include <functional>
#include <string>
#include <vector>

namespace Bench {

struct RunCost {
    bool ran = false; // false: could not be started or failed
    int exitStatus = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    long pageFaults = 0;
    long peakKilobytes = 0;
};

// The program is found on PATH; its output goes nowhere.
RunCost runProgram(const std::vector<std::string>& arguments);

// Runs the command for a few frames and for many, and takes the figures from the
// difference, so start-up and the first decode of the pictures do not count. With several
// rounds each figure is the best of them: a peer whose speed swings from run to run (on a
// shared machine some do by half) is compared at its best, never at a slow moment.
FrameFigures measurePeer(
    const std::function<std::vector<std::string>(int frames)>& command, int fewFrames, int manyFrames, int rounds = 1);

// How many frames beyond the few the command needs for its longer run's extra frames to
// take at least as long as the short run (so that the difference is most of the long run's
// time, not start-up noise), from frames on, at most mostFrames. Runs the pair until so.
int framesOutweighingStart(
    const std::function<std::vector<std::string>(int frames)>& command, int fewFrames, int frames, int mostFrames);

} // namespace Bench
