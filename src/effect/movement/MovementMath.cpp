// Arithmetic shared by the built-in movements.
#include "effect/movement/MovementMath.h"

#include <algorithm>
#include <cmath>

#include "effect/item/EffectItemNumber.h"

namespace Effect::MovementMath {

namespace {
// Turns stored point values into path positions and curve values. The constant-speed movements
// measure their path with pathPoint and distance, then walk turns a time fraction into a segment
// and the progress within it, from which linear or smooth computes the value. Nothing here keeps
// state between calls.
constexpr double third = 1.0 / 3.0;
constexpr double fiveThirds = 5.0 / 3.0;
// Keeps the tangent weights from dividing zero by zero where neighbouring points coincide.
constexpr double minWeight = 0.0001;
}

double bezier(double p0, double c0, double c1, double p1, double s)
{
    const double r = 1.0 - s;
    return (p0 * r + 3.0 * c0 * s) * (r * r) + (3.0 * c1 * r + p1 * s) * (s * s);
}

Point3 pathPoint(const EffectItemNumber& item, int k)
{
    return { item.valueAt(k), item.getGroupPartner(1).valueAt(k), item.getGroupPartner(2).valueAt(k) };
}

double distance(const Point3& a, const Point3& b)
{
    const double x = b.x - a.x, y = b.y - a.y, z = b.z - a.z;
    return std::sqrt(x * x + y * y + z * z);
}

Point3 extrapolate(const Point3& a, const Point3& b, const Point3& c)
{
    return { fiveThirds * a.x - b.x + third * c.x, fiveThirds * a.y - b.y + third * c.y,
        fiveThirds * a.z - b.z + third * c.z };
}

Segment walk(const std::vector<double>& lengths, double q)
{
    if (lengths.size() < 2)
        return { 0, q };
    double total = 0.0;
    for (double length : lengths)
        total += length;
    // s is the distance still to go: lengths 10 and 30 with q 0.5 give 20, then 10 after the first
    // segment, so index 1 and u 1/3.
    double s = total * q;
    for (size_t k = 0; k < lengths.size(); ++k) {
        if (s <= lengths[k])
            return { static_cast<int>(k), lengths[k] == 0.0 ? 0.0 : s / lengths[k] };
        s -= lengths[k];
    }
    // Past the end of the path: extrapolate the last segment.
    const double last = lengths.back();
    // s now holds the overshoot: q 1.25 on lengths 10 and 30 leaves 10, giving u 4/3.
    return { static_cast<int>(lengths.size()) - 1, last == 0.0 ? 1.0 : 1.0 + s / last };
}

std::vector<double> innerFractions(const std::vector<double>& lengths)
{
    std::vector<double> fractions;
    if (lengths.size() < 2)
        return fractions;
    double total = 0.0;
    for (double length : lengths)
        total += length;
    if (total <= 0.0)
        return fractions;
    double sum = 0.0;
    for (size_t j = 0; j + 1 < lengths.size(); ++j) {
        sum += lengths[j];
        fractions.push_back((1.0 / total) * sum);
    }
    return fractions;
}

double linear(double a, double b, double t, bool easeIn, bool easeOut)
{
    if (!easeIn && !easeOut)
        return a + (b - a) * t;
    const double m = (a + b) * 0.5;
    // A control point placed on its own end makes the speed there zero: 0 to 10 with only easeIn
    // has reached 3.125 at t 0.5.
    return bezier(a, easeIn ? a : m, easeOut ? b : m, b, t);
}

double smooth(double pm1, double p0, double p1, double p2, double u, double v, double x, double s)
{
    // Each difference is weighted by the length of the other one's segment, so the shorter segment
    // counts more.
    const double c0 = p0 + ((u * (p1 - p0) + v * (p0 - pm1)) / std::max(u + v, minWeight)) * third;
    const double c1 = p1 - ((x * (p1 - p0) + v * (p2 - p1)) / std::max(v + x, minWeight)) * third;
    return bezier(p0, c0, c1, p1, s);
}

} // namespace Effect::MovementMath
