// Rounds of ours and the peers in turn.
#include "PeerRounds.h"

#include <algorithm>

namespace Bench {

namespace {

// The middle value; of an even count the mean of the two middle ones.
double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

template <typename Field> double medianField(const std::vector<FrameFigures>& rounds, Field field)
{
    std::vector<double> values;
    for (const FrameFigures& round : rounds)
        values.push_back(round.*field);
    return medianOf(std::move(values));
}

template <typename Field, typename Pick>
double pickField(const std::vector<FrameFigures>& rounds, Field field, Pick pick)
{
    double chosen = rounds.empty() ? 0 : rounds.front().*field;
    for (const FrameFigures& round : rounds)
        chosen = pick(chosen, round.*field);
    return chosen;
}

} // namespace

FrameFigures RoundFigures::median() const
{
    if (rounds.empty())
        return {};
    return { true, true, medianField(rounds, &FrameFigures::fps), medianField(rounds, &FrameFigures::cpuMsPerFrame),
        medianField(rounds, &FrameFigures::faultsPerFrame), medianField(rounds, &FrameFigures::peakMegabytes) };
}

double RoundFigures::minFps() const
{
    return pickField(rounds, &FrameFigures::fps, [](double a, double b) { return std::min(a, b); });
}

double RoundFigures::maxFps() const
{
    return pickField(rounds, &FrameFigures::fps, [](double a, double b) { return std::max(a, b); });
}

double RoundFigures::minCpuMs() const
{
    return pickField(rounds, &FrameFigures::cpuMsPerFrame, [](double a, double b) { return std::min(a, b); });
}

double RoundFigures::maxCpuMs() const
{
    return pickField(rounds, &FrameFigures::cpuMsPerFrame, [](double a, double b) { return std::max(a, b); });
}

bool possible(const FrameFigures& figures, unsigned cores)
{
    // A peer that keeps every core busy sits right at the bound, where the two runs'
    // start-up jitter puts about half its rounds a little above it; only a round beyond
    // that jitter is impossible, and leaving the others out would keep only its slow rounds.
    constexpr double jitter = 1.05;
    return figures.valid && figures.fps > 0 && figures.cpuMsPerFrame > 0
        && figures.fps * figures.cpuMsPerFrame <= 1000.0 * cores * jitter;
}

std::vector<RoundFigures> measureInTurn(
    const std::vector<std::function<FrameFigures()>>& contenders, int rounds, unsigned cores)
{
    std::vector<RoundFigures> figures(contenders.size());
    const auto wanted = [&](const RoundFigures& f) {
        // One that never ran (not installed, or failing) is not tried again.
        const bool hopeless = f.attempts > 0 && !f.ran;
        return !hopeless && static_cast<int>(f.rounds.size()) < rounds && f.attempts < 2 * rounds;
    };
    for (;;) {
        bool any = false;
        for (size_t i = 0; i < contenders.size(); ++i) {
            if (!wanted(figures[i]))
                continue;
            any = true;
            const FrameFigures measured = contenders[i]();
            ++figures[i].attempts;
            figures[i].ran = figures[i].ran || measured.ran;
            if (possible(measured, cores))
                figures[i].rounds.push_back(measured);
        }
        if (!any)
            return figures;
    }
}

} // namespace Bench
