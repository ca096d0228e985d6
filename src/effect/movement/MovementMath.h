// Arithmetic shared by the built-in movements: Bezier values, three-dimensional
// points of an item and its group partners, path walks and smooth segments.
#pragma once

#include <vector>

#include "foundation/Math.h"

namespace Effect {

class EffectItemNumber;

namespace MovementMath {

using Point3 = System::Math::Point3;

// (p0·(1−s) + 3·c0·s)·(1−s)² + (3·c1·(1−s) + p1·s)·s², in that grouping.
double bezier(double p0, double c0, double c1, double p1, double s);

// Point k of the item's path: its own clamped value and those of its partners 1 and 2.
Point3 pathPoint(const EffectItemNumber& item, int k);
double distance(const Point3& a, const Point3& b);
// a·5/3 − b + c·1/3, componentwise: the point that extends a path past its end.
Point3 extrapolate(const Point3& a, const Point3& b, const Point3& c);

struct Segment {
    int index = 0;
    double u = 0.0; // progress within the segment; beyond 0..1 past either end
};
// Finds the segment at fraction q of the total length of the segments.
Segment walk(const std::vector<double>& lengths, double q);
// Cumulative fractions of the segment lengths at every inner point (none when the
// path has fewer than three points or no length).
std::vector<double> innerFractions(const std::vector<double>& lengths);

// Linear interpolation a→b at t; with easing, the Bezier through the midpoint.
double linear(double a, double b, double t, bool easeIn, bool easeOut);

// The smooth segment p0→p1 between neighbours pm1 and p2, with the tangents weighted
// by the neighbouring path lengths u, v, x, evaluated at the warped time s.
double smooth(double pm1, double p0, double p1, double p2, double u, double v, double x, double s);

} // namespace MovementMath
} // namespace Effect
