// Ours and the peers measured in turn on the same number of frames, round after round, so
// that a slow moment of a shared machine falls on both sides alike; each side's figures
// are the median of its rounds, printed with their spread.
#pragma once

#include "FrameFigures.h"

#include <functional>
#include <vector>

namespace Bench {

struct RoundFigures {
    std::vector<FrameFigures> rounds; // those that ran, in order
    // Each figure the median of the rounds' (invalid without a round).
    FrameFigures median() const;
    double minFps() const;
    double maxFps() const;
    double minCpuMs() const;
    double maxCpuMs() const;
};

// Runs each contender once a round, in the order given, for that many rounds; a round that
// did not run (an invalid figure) is left out of that contender's figures.
std::vector<RoundFigures> measureInTurn(const std::vector<std::function<FrameFigures()>>& contenders, int rounds);

} // namespace Bench
