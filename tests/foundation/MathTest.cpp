#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "foundation/Math.h"

namespace {

// The normalised Bezier x(t) written out independently of the Newton solver.
double bezierX(double c1, double c2, double t)
{
    return 3 * c1 * t * std::pow(1 - t, 2) + 3 * c2 * t * t * (1 - t) + std::pow(t, 3);
}

} // namespace

TEST(BezierEase, FixedResults)
{
    struct Case {
        double x0, x1, x2, x3, x, expected;
    };
    const Case cases[] = {
        { 0, 0, 1, 1, 0.5, 0.5 }, // symmetric S-curve: centre is its own solution
        { 0, 0, 1, 1, -3, 0 }, // x below the range works on x0
        { 0, 0, 1, 1, 7, 1 }, // x above the range works on x3
        { 2, 2, 2, 2, 2, 0.5 }, // no range
        { 5, 4, 3, 1, 2, 0.5 }, // falling range
        { 0, 1.0 / 3, 2.0 / 3, 1, 0.3, 0.3 }, // evenly spaced controls: x(t) = t
        { 10, 10 + 10.0 / 3, 10 + 20.0 / 3, 20, 13, 0.3 }, // the same on a shifted, wider range
    };
    for (const auto& c : cases)
        EXPECT_NEAR(System::Math::bezierEase(c.x0, c.x1, c.x2, c.x3, c.x, 1e-6), c.expected, 1e-9)
            << c.x0 << " " << c.x1 << " " << c.x2 << " " << c.x3 << " x=" << c.x;
}

TEST(BezierEase, SolvesCurveWithinTolerance)
{
    struct Case {
        double c1, c2, x;
    };
    const Case cases[] = {
        { 0.42, 1.0, 0.25 }, { 0.42, 1.0, 0.9 }, { 0.0, 0.58, 0.1 }, { 0.9, 0.1, 0.5 }, { 0.25, 0.1, 0.75 },
        { 1.5, -0.5, 0.3 }, // controls outside the range are clamped to it
    };
    for (const auto& c : cases) {
        const double t = System::Math::bezierEase(0, c.c1, c.c2, 1, c.x, 1e-6);
        const double c1 = std::clamp(c.c1, 0.0, 1.0);
        const double c2 = std::clamp(c.c2, 0.0, 1.0);
        EXPECT_NEAR(bezierX(c1, c2, t), c.x, 1e-6) << c.c1 << " " << c.c2 << " x=" << c.x;
    }
}

TEST(SplinePoint3, EndsAndDegenerateSegment)
{
    using System::Math::Point3;
    const Point3 p0 { -1, 4, 2 }, p1 { 0, 0, 0 }, p2 { 3, 1, -2 }, p3 { 5, 5, 5 };
    for (double t : { 0.0, 1.0 }) {
        const Point3 r = System::Math::splinePoint3(t, p0, p1, p2, p3);
        const Point3& e = t == 0.0 ? p1 : p2;
        EXPECT_NEAR(r.x, e.x, 1e-12);
        EXPECT_NEAR(r.y, e.y, 1e-12);
        EXPECT_NEAR(r.z, e.z, 1e-12);
    }
    for (double t : { 0.0, 0.3, 1.0 }) {
        const Point3 r = System::Math::splinePoint3(t, p0, p1, p1, p3);
        EXPECT_EQ(r.x, p1.x);
        EXPECT_EQ(r.y, p1.y);
        EXPECT_EQ(r.z, p1.z);
    }
}

TEST(SplinePoint3, CollinearEvenPointsStayOnTheSegment)
{
    // Points a + k*v: both inner controls sit at p1 + v/2, so the point is
    // p1 + v * (1.5 t (1 - t) + t^3), on the segment and moving forward.
    using System::Math::Point3;
    const Point3 a { 1, 2, 3 }, v { 2, -1, 0.5 };
    auto at = [&](double k) { return Point3 { a.x + k * v.x, a.y + k * v.y, a.z + k * v.z }; };
    double previous = -1;
    for (double t : { 0.0, 0.25, 0.5, 0.75, 1.0 }) {
        const Point3 r = System::Math::splinePoint3(t, at(0), at(1), at(2), at(3));
        const double k = 1.5 * t * (1 - t) + t * t * t;
        EXPECT_NEAR(r.x, a.x + (1 + k) * v.x, 1e-12) << t;
        EXPECT_NEAR(r.y, a.y + (1 + k) * v.y, 1e-12) << t;
        EXPECT_NEAR(r.z, a.z + (1 + k) * v.z, 1e-12) << t;
        EXPECT_GT(k, previous);
        previous = k;
    }
}

TEST(SplinePoint3, UnevenChordsWeightTheControls)
{
    // p0 -> p1 of length 2, p1 -> p2 of length 1, p2 -> p3 of length 1, all on the x axis:
    // B1 = 0 + (1*2 + 2*1) / (2*3) = 2/3, B2 = 1 - (1*1 + 1*1) / (2*2) = 0.5.
    using System::Math::Point3;
    const Point3 r = System::Math::splinePoint3(0.5, { -2, 0, 0 }, { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 });
    const double expected = 0.125 * 0 + 0.375 * (2.0 / 3) + 0.375 * 0.5 + 0.125 * 1;
    EXPECT_NEAR(r.x, expected, 1e-12);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.z, 0);
}

TEST(SplineControl, Values)
{
    struct Case {
        double a, b, c, expected;
    };
    const Case cases[] = {
        { 0, 0.2, 0.4, 0.2 }, // e = 0.24 < 1: the key value itself
        { 0, 10, 20, 10 + 20.0 / 6 }, // 10 + 0.5 * 20 * 200 / 600
        { 0, 0, 1, 0.25 }, // s = 1, e = 2
        { 0, 1, 0, 1 }, // peak: no slope
        { 20, 10, 0, 10 - 20.0 / 6 }, // falling keys mirror the rising ones
        { 0.3, 0.3, 0.3, 0.3 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(System::Math::splineControl(c.a, c.b, c.c), c.expected, 1e-12) << c.a << " " << c.b << " " << c.c;
}
