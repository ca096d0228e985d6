// Where a frame lies in its object: the section that holds it and the progress
// through that section and through the whole object.
#pragma once

namespace Effect {

struct SectionPosition {
    int sectionIndex = 0; // number of middle points at or before the frame
    int sectionCount = 1; // middle points + 1
    double offset = 0.0; // frames since the first frame of the section
    int sectionLength = 1; // frames of the section, at least 1
    double progress = 0.0; // (frame - start) / max(1, end - start)
};

} // namespace Effect
