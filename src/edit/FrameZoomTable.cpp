// Zoom level stepping.
#include "edit/FrameZoomTable.h"

#include <algorithm>

namespace Edit {

namespace {

constexpr int lastIndex = int(FrameZoomTable::entries.size()) - 1;

} // namespace

int FrameZoomTable::indexOf(int32_t value)
{
    return static_cast<int>(std::lower_bound(entries.begin(), entries.end(), value) - entries.begin());
}

int32_t FrameZoomTable::step(int32_t value, int delta)
{
    // For 60 the index is 4 (75), lowered to 3 (50), so a delta of 1 gives 75. Below 20 it becomes
    // -1, so a delta of 1 gives 20.
    int index = indexOf(value);
    if (index <= lastIndex && value < entries[size_t(index)])
        --index;
    return entries[size_t(std::clamp(index + delta, 0, lastIndex))];
}

int32_t FrameZoomTable::entryBelow(int32_t value)
{
    // 60 and 75 both give 50; 20 stays 20.
    return entries[size_t(std::clamp(indexOf(value) - 1, 0, lastIndex))];
}

} // namespace Edit
