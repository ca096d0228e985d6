// Path commands applied to an outline.
#include "media/PathCommand.h"

namespace Resource {

// Each command maps its own points and adds one segment to the path, continuing from where the
// command before it ended. The commands change nothing in themselves, so one list can be applied
// under many mappings.
void PathCommandMoveTo::apply(Platform::Paint::Path& path, const PathMapping& mapping) const
{
    path.moveTo(mapping.map(x, y));
}

void PathCommandLineTo::apply(Platform::Paint::Path& path, const PathMapping& mapping) const
{
    path.lineTo(mapping.map(x, y));
}

void PathCommandArcTo::apply(Platform::Paint::Path& path, const PathMapping& mapping) const
{
    // Radii are lengths, so they take the scale but not the offset.
    path.arcTo(mapping.map(x, y), radiusX * mapping.scaleX, radiusY * mapping.scaleY, rotation, largeArc, sweep);
}

void PathCommandBezier2To::apply(Platform::Paint::Path& path, const PathMapping& mapping) const
{
    path.quadTo(mapping.map(controlX, controlY), mapping.map(endX, endY));
}

void PathCommandClosePath::apply(Platform::Paint::Path& path, const PathMapping&) const { path.close(); }

} // namespace Resource
