// The commands of a vector path; each adds itself to an outline under a mapping
// (px, py) → (px × scaleX + offsetX, py × scaleY + offsetY).
#pragma once

#include "platform/paint/Path.h"

namespace Resource {

// Describes a path as a list of command objects that can be replayed under different mappings. The
// caller builds one mapping and passes it to apply on each command in order; each command keeps
// its coordinates in the path's own box and maps them only then. Commands are handled through the
// base class, so a new kind of segment needs only its own apply.
struct PathMapping {
    double offsetX, offsetY, scaleX, scaleY;
    // With scaleX 100 and offsetX 200, x = -1 maps to 100 and x = 1 to 300.
    Platform::Paint::Point map(double x, double y) const { return { x * scaleX + offsetX, y * scaleY + offsetY }; }
};

class PathCommand {
public:
    // Virtual because PathData deletes commands through pointers to this base.
    virtual ~PathCommand() = default;
    virtual void apply(Platform::Paint::Path& path, const PathMapping& mapping) const = 0;
};

// A command whose only argument is the point it goes to.
class PathCommandToPoint : public PathCommand {
public:
    PathCommandToPoint(double px, double py)
        : x(px)
        , y(py)
    {
    }
    double x, y;
};

class PathCommandMoveTo : public PathCommandToPoint {
public:
    using PathCommandToPoint::PathCommandToPoint;
    void apply(Platform::Paint::Path& path, const PathMapping& mapping) const override;
};

class PathCommandLineTo : public PathCommandToPoint {
public:
    using PathCommandToPoint::PathCommandToPoint;
    void apply(Platform::Paint::Path& path, const PathMapping& mapping) const override;
};

class PathCommandArcTo : public PathCommand {
public:
    // The end point comes first, then the radii; the arc starts wherever the path stands.
    PathCommandArcTo(double px, double py, double rx, double ry, double angle, bool large, bool sweepFlag)
        : x(px)
        , y(py)
        , radiusX(rx)
        , radiusY(ry)
        , rotation(angle)
        , largeArc(large)
        , sweep(sweepFlag)
    {
    }
    void apply(Platform::Paint::Path& path, const PathMapping& mapping) const override;
    double x, y, radiusX, radiusY, rotation;
    bool largeArc, sweep;
};

class PathCommandBezier2To : public PathCommand {
public:
    // Takes the end point before the control point, the reverse of PathData::bezier2To.
    PathCommandBezier2To(double ex, double ey, double cx, double cy)
        : endX(ex)
        , endY(ey)
        , controlX(cx)
        , controlY(cy)
    {
    }
    void apply(Platform::Paint::Path& path, const PathMapping& mapping) const override;
    double endX, endY, controlX, controlY;
};

class PathCommandClosePath : public PathCommand {
public:
    // Has no point of its own, so the mapping goes unused.
    void apply(Platform::Paint::Path& path, const PathMapping& mapping) const override;
};

} // namespace Resource
