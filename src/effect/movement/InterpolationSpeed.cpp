// Smooth curve through the points at constant speed along the path.
#include "effect/movement/InterpolationSpeed.h"

#include <algorithm>

#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementMath.h"
#include "effect/movement/SectionPosition.h"

namespace Effect {

namespace {

constexpr double third = 1.0 / 3.0;
constexpr double minWeight = 0.0001;

// The path points with one extrapolated point before the first and after the last,
// and the distances between consecutive ones.
struct Path {
    std::vector<MovementMath::Point3> points; // E(0 .. n + 1)
    std::vector<double> steps; // W(0 .. n)

    explicit Path(const EffectItemNumber& item)
    {
        const int n = static_cast<int>(item.values.size());
        points.resize(n + 2);
        for (int j = 0; j < n; ++j)
            points[j + 1] = MovementMath::pathPoint(item, j);
        // Clamped reads keep a single-value item on its one point.
        auto p = [&](int j) { return points[std::clamp(j, 0, n - 1) + 1]; };
        points[0] = MovementMath::extrapolate(p(0), p(1), p(std::min(2, n - 1)));
        points[n + 1] = MovementMath::extrapolate(p(n - 1), p(n - 2), p(std::max(n - 3, 0)));
        steps.resize(n + 1);
        for (int j = 0; j <= n; ++j)
            steps[j] = MovementMath::distance(points[j], points[j + 1]);
    }

    std::vector<double> segmentLengths() const
    {
        if (steps.size() < 3)
            return {};
        return std::vector<double>(steps.begin() + 1, steps.end() - 1);
    }
};

} // namespace

InterpolationSpeed::InterpolationSpeed()
    : MovementBase(L"補間移動(時間制御)", -1, -1, -1, -1, false, true, true)
{
}

double InterpolationSpeed::getValue(
    const EffectItemNumber& item, const SectionPosition& position, const RenderContext&) const
{
    // A single point has no path: the value stands still (and the path has no segment
    // to walk).
    if (item.values.size() < 2)
        return item.valueAt(0);
    const Path path(item);
    const MovementMath::Segment segment = MovementMath::walk(path.segmentLengths(), item.timeRemap(position.progress));
    const int k = segment.index;
    const double u = segment.u;
    const double pu = path.steps[k], pv = path.steps[k + 1], px = path.steps[k + 2];
    const double a1 = pv / std::max(pu + pv, minWeight) * third * 2.0;
    const double a2 = 1.0 - pv / std::max(pv + px, minWeight) * third * 2.0;
    const double s = 3.0 * a1 * u * ((1.0 - u) * (1.0 - u)) + (3.0 * a2 * (1.0 - u) + u) * (u * u);
    return MovementMath::smooth(
        path.points[k].x, path.points[k + 1].x, path.points[k + 2].x, path.points[k + 3].x, pu, pv, px, s);
}

int InterpolationSpeed::getCurrentSection(const EffectItemNumber& item, const SectionPosition& position) const
{
    return MovementMath::walk(Path(item).segmentLengths(), item.timeRemap(position.progress)).index;
}

std::vector<double> InterpolationSpeed::getPointPositions(const ObjectFrames&, const EffectItemNumber& item) const
{
    return MovementMath::innerFractions(Path(item).segmentLengths());
}

} // namespace Effect
