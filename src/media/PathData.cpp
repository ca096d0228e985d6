// Path building and the built-in shapes.
#include "media/PathData.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace Resource {
namespace {

// Builds paths as command lists in a box of their own and replays them into any rectangle. The
// drawing methods append commands in call order, and createPathGeometry derives a scale and offset
// from the box and applies the commands to a new outline. The built-in shapes are made with those
// same methods, each with its box and inset ratio. The commands have a single owner, so a PathData
// can be moved but not copied.
double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Starts at the top corner, (0, -1), and goes clockwise with y pointing down. The inset ratio is
// left at 0 for the caller to set.
PathData regularPolygon(int corners)
{
    PathData path(-1, -1, 2, 2, 0);
    path.moveTo(0, -1);
    const double step = 360.0 / corners;
    // The small margin keeps rounding in the summed angle from adding the first corner again at
    // 360°.
    for (double a = step; a < 360.0 - 1e-9; a += step)
        path.lineTo(std::sin(radians(a)), -std::cos(radians(a)));
    path.closePath();
    return path;
}

// A closed path through corners, in the unit box.
PathData unitPolygon(std::initializer_list<std::pair<double, double>> corners)
{
    PathData path(0, 0, 1, 1, 1.0f);
    for (const auto& [x, y] : corners) {
        if (path.commands.empty())
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    path.closePath();
    return path;
}

} // namespace

PathData::PathData(float boxLeft, float boxTop, float boxWidth, float boxHeight, float inset)
    : left(boxLeft)
    , top(boxTop)
    , width(boxWidth)
    , height(boxHeight)
    , insetRatio(inset)
{
}

void PathData::moveTo(double x, double y) { commands.push_back(std::make_unique<PathCommandMoveTo>(x, y)); }
void PathData::lineTo(double x, double y) { commands.push_back(std::make_unique<PathCommandLineTo>(x, y)); }
void PathData::arcTo(double x, double y, double radiusX, double radiusY, double rotation, bool largeArc)
{
    commands.push_back(std::make_unique<PathCommandArcTo>(x, y, radiusX, radiusY, rotation, largeArc, true));
}
void PathData::bezier2To(double controlX, double controlY, double endX, double endY)
{
    // The command's constructor wants the end point first, so the pairs change places here.
    commands.push_back(std::make_unique<PathCommandBezier2To>(endX, endY, controlX, controlY));
}
void PathData::closePath() { commands.push_back(std::make_unique<PathCommandClosePath>()); }

Platform::Paint::Path PathData::createPathGeometry(float x, float y, float rectWidth, float rectHeight) const
{
    // The box edge must land on the rectangle edge: left -1 and width 2 onto x 100 and width 200
    // give scale 100 and offset 200. A box width or height of 0 would divide by zero.
    PathMapping mapping {};
    mapping.scaleX = static_cast<double>(rectWidth) / width;
    mapping.scaleY = static_cast<double>(rectHeight) / height;
    mapping.offsetX = x - left * mapping.scaleX;
    mapping.offsetY = y - top * mapping.scaleY;
    Platform::Paint::Path path;
    for (const auto& command : commands)
        command->apply(path, mapping);
    return path;
}

std::vector<PathData> PathData::createBuiltinPaths()
{
    // The order of the pushes must match the Index enumeration, which callers use to pick a shape.
    std::vector<PathData> paths;

    PathData circlePath(0, 0, 1, 1, 1.0f);
    // Two half circles, because an arc whose end equals its start does not define a circle.
    circlePath.moveTo(1, 0.5);
    circlePath.arcTo(0, 0.5, 0.5, 0.5, 0, true);
    circlePath.arcTo(1, 0.5, 0.5, 0.5, 0, true);
    circlePath.closePath();
    paths.push_back(std::move(circlePath));

    paths.push_back(unitPolygon({ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } }));

    // Corner count and the angle whose sine is the inset ratio, 90° - 180° / corners: the
    // triangle's 30° gives 0.5, the hexagon's 60° about 0.866.
    const std::pair<int, double> polygons[] = { { 3, 30 }, { 5, 54 }, { 6, 60 } };
    for (const auto& [corners, insetAngle] : polygons) {
        PathData polygon = regularPolygon(corners);
        polygon.insetRatio = static_cast<float>(std::sin(radians(insetAngle)));
        paths.push_back(std::move(polygon));
    }

    PathData starPath(-1, -1, 2, 2, static_cast<float>(std::sin(radians(18))));
    // Radius of the inner corners, about 0.382, which puts them where the lines joining every
    // second outer corner cross.
    const double inner = std::cos(radians(72)) / std::cos(radians(36));
    // Each turn adds the outer corner at a and the inner one 36° further on, ten points in all.
    for (int a = 0; a < 360; a += 72) {
        if (a == 0)
            starPath.moveTo(0, -1);
        else
            starPath.lineTo(std::sin(radians(a)), -std::cos(radians(a)));
        starPath.lineTo(inner * std::sin(radians(a + 36)), -inner * std::cos(radians(a + 36)));
    }
    starPath.closePath();
    paths.push_back(std::move(starPath));

    PathData heartPath(0.09f, 0.09f, 0.82f, 0.82f, 0.6666f);
    heartPath.moveTo(0.1, 0.35);
    heartPath.arcTo(0.5, 0.3, 0.2, 0.2, 0, false);
    heartPath.arcTo(0.9, 0.35, 0.2, 0.2, 0, false);
    heartPath.bezier2To(0.9, 0.5, 0.5, 0.9);
    // Ends on the starting point, so closing adds no visible edge.
    heartPath.bezier2To(0.1, 0.5, 0.1, 0.35);
    heartPath.closePath();
    paths.push_back(std::move(heartPath));

    paths.push_back(unitPolygon({ { 0.5, 0 }, { 1, 0.5 }, { 0.5, 1 }, { 0, 0.5 } }));
    return paths;
}

} // namespace Resource
