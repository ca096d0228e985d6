// The frame layout of an object as effects and movements see it: first and last
// frame and the middle points that cut it into sections.
#pragma once

#include <vector>

#include "effect/movement/SectionPosition.h"

namespace Effect {

struct ObjectFrames {
    int start = 0; // first frame
    int end = 0; // last frame (inclusive)
    std::vector<int> middlePoints; // frame offsets from start, ascending

    // The position of a frame (fractional frames pass through into offset and progress).
    SectionPosition locate(double frame) const;
    // The position of a frame over the whole object, ignoring the middle points.
    SectionPosition locateWhole(double frame) const;
    // Frames of section index, not raised to 1 (neighbour lengths of the smooth movement).
    int sectionLength(int index) const;
    int sectionCount() const { return static_cast<int>(middlePoints.size()) + 1; }
};

} // namespace Effect
