// Zoom level stepping.
#include "edit/FrameZoomTable.h"

#include <algorithm>

namespace Edit {

int FrameZoomTable::level(int32_t value)
{
    int index = 0;
    for (int i = 0; i < int(entries.size()); ++i)
        if (entries[size_t(i)] <= value)
            index = i;
    return index;
}

int32_t FrameZoomTable::step(int32_t value, int delta)
{
    int index = std::clamp(level(value) + delta, 0, int(entries.size()) - 1);
    return entries[size_t(index)];
}

} // namespace Edit
