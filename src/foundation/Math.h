// Stateless interpolation routines: Bezier easing, 3-D spline segments and
// spline control values, all in double precision.
#pragma once

namespace System::Math {

struct Point3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// The parameter t at which the cubic Bezier with the x-coordinates x0..x3 reaches x
// (Newton iteration on the normalised curve). The caller evaluates y at t itself.
// A curve with no positive x-range gives 0.5.
double bezierEase(double x0, double x1, double x2, double x3, double x, double tolerance);

// The point at t (0..1) of the segment p1 -> p2 of a spline through p0..p3, with
// tangents weighted by the lengths of the neighbouring segments.
Point3 splinePoint3(double t, const Point3& p0, const Point3& p1, const Point3& p2, const Point3& p3);

// The Bezier control value for key value b between its neighbours a and c.
double splineControl(double a, double b, double c);

} // namespace System::Math
