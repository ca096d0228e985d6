// Ours and the peers measured in turn on the same number of frames, round after round, so
// that a slow moment of a shared machine falls on both sides alike; each side's figures
// are the median of its rounds, printed with their spread.
#pragma once

#include "FrameFigures.h"

#include <functional>
#include <vector>

namespace Bench {

struct RoundFigures {
    std::vector<FrameFigures> rounds; // the valid ones, in order
    int attempts = 0; // rounds run, valid or not
    bool ran = false; // whether any ran to its end (a peer that is not installed never does)
    // Each figure the median of the rounds' (invalid without a round).
    FrameFigures median() const;
    double minFps() const;
    double maxFps() const;
    double minCpuMs() const;
    double maxCpuMs() const;
};

// Whether a round's figures can be: CPU time a frame above none, and no more frames a
// second than that CPU time allows on the cores given (give or take 5 %, the jitter of
// the two runs' start-ups). A peer's figures are the difference of two runs, which
// start-up noise can make impossible.
bool possible(const FrameFigures& figures, unsigned cores);

// Runs each contender once a round, in the order given, until each has that many valid
// rounds; an impossible round (or one that did not run) is left out and another run in its
// place, up to as many again. A contender that never runs to its end is not tried again.
std::vector<RoundFigures> measureInTurn(
    const std::vector<std::function<FrameFigures()>>& contenders, int rounds, unsigned cores);

} // namespace Bench
