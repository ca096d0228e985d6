// A vector outline in picture coordinates: figures of moves, lines, arcs and curves.
// Arcs are kept as cubic curves so that every drawing back end only needs lines and curves.
#pragma once

#include <vector>

namespace Platform::Paint {

struct Point {
    double x = 0;
    double y = 0;
};

class Path {
public:
    enum class Verb { moveTo, lineTo, cubicTo, close };
    struct Element {
        Verb verb;
        Point points[3];
    };

    void moveTo(Point point);
    void lineTo(Point point);
    void quadTo(Point control, Point end);
    void cubicTo(Point control1, Point control2, Point end);
    // An elliptical arc from the current point to end, as outline fonts and vector
    // files describe it: radii that cannot reach the end are scaled up until they do.
    void arcTo(Point end, double radiusX, double radiusY, double rotationDegrees, bool largeArc, bool clockwise);
    void close();

    const std::vector<Element>& elements() const { return items; }
    bool empty() const { return items.empty(); }

private:
    Point current {};
    Point start {};
    std::vector<Element> items;
};

} // namespace Platform::Paint
