// A vector path defined once in a unit box and mapped onto any rectangle: the shapes
// of the built-in figures and of the shape wipes.
#pragma once

#include <memory>
#include <vector>

#include "media/PathCommand.h"
#include "platform/paint/Path.h"

namespace Resource {

class PathData {
public:
    PathData(float left, float top, float width, float height, float insetRatio);

    float left, top, width, height;
    // The radius of the largest circle inside the shape, relative to half the box:
    // decides when an outline is thick enough to become a filled shape.
    float insetRatio;
    std::vector<std::unique_ptr<PathCommand>> commands;

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // Always clockwise, as every built-in arc is.
    void arcTo(double x, double y, double radiusX, double radiusY, double rotation, bool largeArc);
    void bezier2To(double controlX, double controlY, double endX, double endY);
    void closePath();

    // The path mapped so that its box fills the rectangle.
    Platform::Paint::Path createPathGeometry(float x, float y, float rectWidth, float rectHeight) const;

    enum Index { circle, square, triangle, pentagon, hexagon, star, heart, diamond, count };
    // The eight built-in paths in resource-set order.
    static std::vector<PathData> createBuiltinPaths();
};

} // namespace Resource
