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
    return { true, medianField(rounds, &FrameFigures::fps), medianField(rounds, &FrameFigures::cpuMsPerFrame),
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

std::vector<RoundFigures> measureInTurn(const std::vector<std::function<FrameFigures()>>& contenders, int rounds)
{
    std::vector<RoundFigures> figures(contenders.size());
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < contenders.size(); ++i) {
            const FrameFigures measured = contenders[i]();
            if (measured.valid)
                figures[i].rounds.push_back(measured);
        }
    return figures;
}

} // namespace Bench
