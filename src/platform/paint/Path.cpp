// Outlines; arcs are converted from their end-point form to cubic curves of at most 90°.
#include "platform/paint/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform::Paint {

// Records an outline as a flat list of moves, lines, cubic curves and closes. It tracks the
// current point, from which curves and arcs are measured, and the figure's start, to which close
// returns. Quadratic curves and arcs both end in cubicTo, which stores them. A figure should begin
// with moveTo, because the current point is the origin until then.
void Path::moveTo(Point point)
{
    items.push_back({ Verb::moveTo, { point, {}, {} } });
    current = start = point;
}

void Path::lineTo(Point point)
{
    items.push_back({ Verb::lineTo, { point, {}, {} } });
    current = point;
}

void Path::quadTo(Point control, Point end)
{
    // Each cubic control point lies two thirds of the way from its end to the quadratic one, which
    // gives exactly the same curve. From (0,0) with control (3,3) to (6,0) they are (2,2) and
    // (4,2).
    const Point c1 { current.x + 2.0 / 3.0 * (control.x - current.x), current.y + 2.0 / 3.0 * (control.y - current.y) };
    const Point c2 { end.x + 2.0 / 3.0 * (control.x - end.x), end.y + 2.0 / 3.0 * (control.y - end.y) };
    cubicTo(c1, c2, end);
}

void Path::cubicTo(Point control1, Point control2, Point end)
{
    items.push_back({ Verb::cubicTo, { control1, control2, end } });
    current = end;
}

void Path::arcTo(Point end, double radiusX, double radiusY, double rotationDegrees, bool largeArc, bool clockwise)
{
    const Point from = current;
    double rx = std::abs(radiusX);
    double ry = std::abs(radiusY);
    // These cases would divide by zero further down: a zero radius in lambda, equal ends in the
    // centre's factor.
    if (rx == 0 || ry == 0 || (from.x == end.x && from.y == end.y)) {
        lineTo(end);
        return;
    }
    const double phi = rotationDegrees * std::numbers::pi / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double dx = (from.x - end.x) / 2;
    const double dy = (from.y - end.y) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    // Above 1, the half chord does not fit in the ellipse. Radii of 5 across a chord of 20 give 4,
    // so both radii double to 10.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Rounding can leave the numerator just below zero after scaling; zero then puts the centre
    // midway between the ends.
    double factor = std::sqrt(std::max(0.0, numerator / denominator));
    // With y pointing down, "clockwise" on screen is the positive angle direction.
    if (largeArc == clockwise)
        factor = -factor;
    const double cxp = factor * rx * y1 / ry;
    const double cyp = -factor * ry * x1 / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (from.x + end.x) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (from.y + end.y) / 2;
    const auto angle
        = [](double ux, double uy, double vx, double vy) { return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy); };
    const double theta1 = angle(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
    double delta = angle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
    if (clockwise && delta < 0)
        delta += 2 * std::numbers::pi;
    else if (!clockwise && delta > 0)
        delta -= 2 * std::numbers::pi;

    // The small subtraction stops rounding from adding a segment to an exact quarter turn. A sweep
    // of 100° takes two segments of 50°.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
    const double step = delta / segments;
    // Handle length on the unit circle, about 0.5523 for 90°. It is negative for a negative step,
    // so both directions work.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    const auto onEllipse = [&](double t, double ox, double oy) {
        const double ex = rx * (std::cos(t) - ox * std::sin(t));
        const double ey = ry * (std::sin(t) + oy * std::cos(t));
        return Point { cx + cosPhi * ex - sinPhi * ey, cy + sinPhi * ex + cosPhi * ey };
    };
    double t = theta1;
    for (int i = 0; i < segments; ++i) {
        const double next = t + step;
        const Point c1 = onEllipse(t, k, k);
        const Point c2 = onEllipse(next, -k, -k);
        // The last segment ends exactly on the requested point.
        const Point stop = i + 1 == segments ? end : onEllipse(next, 0, 0);
        cubicTo(c1, c2, stop);
        t = next;
    }
}

void Path::close()
{
    items.push_back({ Verb::close, { {}, {}, {} } });
    current = start;
}

} // namespace Platform::Paint
