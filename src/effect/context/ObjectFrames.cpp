// Section lookup of a frame within an object.
#include "effect/context/ObjectFrames.h"

#include <algorithm>

namespace Effect {

// Converts a scene frame into a section index, an offset within that section and a progress over
// the whole object. locateWhole does the same with the object as one section, and sectionLength
// supplies the lengths. Frames outside the object are not clamped.
SectionPosition ObjectFrames::locate(double frame) const
{
    SectionPosition position;
    const double local = frame - start;
    // Upper bound: a frame on a middle point belongs to the section that point opens.
    const auto upper = std::upper_bound(middlePoints.begin(), middlePoints.end(), local,
        [](double value, int point) { return value < static_cast<double>(point); });
    // With start 100 and middle points 10 and 30, frame 110 gives local 10; the first point above
    // it is 30, so the index is 1, the offset 0 and the length 20.
    position.sectionIndex = static_cast<int>(upper - middlePoints.begin());
    position.sectionCount = sectionCount();
    const int sectionStart = position.sectionIndex == 0 ? 0 : middlePoints[position.sectionIndex - 1];
    position.offset = local - sectionStart;
    position.sectionLength = std::max(1, sectionLength(position.sectionIndex));
    // Raising the divisor to 1 keeps a one-frame object, where end equals start, from dividing by
    // zero.
    position.progress = local / std::max(1, end - start);
    return position;
}

SectionPosition ObjectFrames::locateWhole(double frame) const
{
    SectionPosition position;
    position.sectionIndex = 0;
    position.sectionCount = 1;
    position.offset = frame - start;
    position.sectionLength = std::max(1, end - start);
    position.progress = position.offset / position.sectionLength;
    return position;
}

int ObjectFrames::sectionLength(int index) const
{
    const int count = static_cast<int>(middlePoints.size());
    if (count == 0)
        return end - start;
    if (index <= 0)
        return middlePoints[0];
    if (index >= count)
        return end - start - middlePoints[count - 1];
    return middlePoints[index] - middlePoints[index - 1];
}

} // namespace Effect
