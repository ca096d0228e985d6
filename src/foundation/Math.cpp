// Interpolation routines shared by movements, time controls and scripts.
#include "foundation/Math.h"

#include <algorithm>
#include <cmath>

namespace System::Math {

double bezierEase(double x0, double x1, double x2, double x3, double x, double tolerance)
{
    const double range = x3 - x0;
    // Written as a negation so that a NaN range also ends here, before the divisions below.
    if (!(range > 0.0))
        return 0.5;
    const double u = std::clamp((x - x0) / range, 0.0, 1.0);
    // Inner control points held to 0..1 keep the normalised curve from running backwards, so a
    // single t answers each u.
    const double c1 = std::clamp((x1 - x0) / range, 0.0, 1.0);
    const double c2 = std::clamp((x2 - x0) / range, 0.0, 1.0);

    // For evenly spaced control points (c1 = 1/3, c2 = 2/3) the curve is x = t, so this first
    // guess is already the root.
    double t = u;
    for (int i = 0; i < 64; ++i) {
        const double s = 1.0 - t;
        const double f = 3.0 * c1 * t * s * s + 3.0 * c2 * t * t * s + t * t * t - u;
        if (std::fabs(f) < tolerance)
            break;
        const double derivative = (9.0 * t * t - 12.0 * t + 3.0) * c1 + (6.0 * t - 9.0 * t * t) * c2 + 3.0 * t * t;
        // A flat spot gives Newton no step and would divide by zero; the current t is kept.
        if (derivative == 0.0)
            break;
        t -= f / derivative;
    }
    return t;
}

namespace {

double distance(const Point3& a, const Point3& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

// One coordinate of the segment: the inner control points pull along the
// neighbouring chords, weighted by the length of the chord on the other side.
double splineCoordinate(double t, double v0, double v1, double v2, double v3, double d01, double d12, double d23)
{
    const double b0 = v1;
    // With v0..v2 = 0, 10, 20 and equal chords, b1 = 10 + 5 = 15. A repeated end point (p0 equal
    // to p1) leaves b1 at v1.
    const double b1 = v1 + ((v2 - v1) * d01 + (v1 - v0) * d12) / (2.0 * (d12 + d01));
    const double b2 = v2 - ((v3 - v2) * d12 + (v2 - v1) * d23) / (2.0 * (d23 + d12));
    const double b3 = v2;
    const double s = 1.0 - t;
    return s * s * s * b0 + 3.0 * s * s * t * b1 + 3.0 * s * t * t * b2 + t * t * t * b3;
}

} // namespace

Point3 splinePoint3(double t, const Point3& p0, const Point3& p1, const Point3& p2, const Point3& p3)
{
    const double d01 = distance(p0, p1);
    const double d12 = distance(p1, p2);
    const double d23 = distance(p2, p3);
    // A positive d12 keeps both divisors in splineCoordinate above zero, even when d01 or d23 is
    // 0.
    if (!(d12 > 0.0))
        return p1;
    return {
        splineCoordinate(t, p0.x, p1.x, p2.x, p3.x, d01, d12, d23),
        splineCoordinate(t, p0.y, p1.y, p2.y, p3.y, d01, d12, d23),
        splineCoordinate(t, p0.z, p1.z, p2.z, p3.z, d01, d12, d23),
    };
}

double splineControl(double a, double b, double c)
{
    const double s = (b - c) * (b - c) + (a - b) * (a - b);
    const double e = (c - a) * (c - a) + s;
    // Nearly equal keys would make the divisor vanish. Otherwise 0, 10, 20 gives s = 200, e = 600
    // and about 13.33.
    if (e < 1.0)
        return b;
    return b + 0.5 * (c - a) * s / e;
}

} // namespace System::Math
