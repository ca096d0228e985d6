// The commands of a vector path; each adds itself to an outline under a mapping
// (px, py) → (px × scaleX + offsetX, py × scaleY + offsetY).
#pragma once

#include "platform/paint/Path.h"

namespace Resource {

struct PathMapping {
    double offsetX, offsetY, scaleX, scaleY;
    Platform::Paint::Point map(double x, double y) const { return { x * scaleX + offsetX, y * scaleY + offsetY }; }
};

class PathCommand {
public:
    virtual ~PathCommand() = default;
    virtual void apply(Platform::Paint::Path& path, const PathMapping& mapping) const = 0;
};

class PathCommandMoveTo : public PathCommand {
public:
    PathCommandMoveTo(double px, double py)
        : x(px)
        , y(py)
    {
    }
    void apply(Platform::Paint::Path& path, const PathMapping& mapping) const override;
    double x, y;
};

class PathCommandLineTo : public PathCommand {
public:
    PathCommandLineTo(double px, double py)
        : x(px)
        , y(py)
    {
    }
    void apply(Platform::Paint::Path& path, const PathMapping& mapping) const override;
    double x, y;
};

class PathCommandArcTo : public PathCommand {
public:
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
    void apply(Platform::Paint::Path& path, const PathMapping& mapping) const override;
};

} // namespace Resource
