// The timeline zoom of a scene: pixels per 10000 frames, with the pane's change callback.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

#include "edit/FrameZoomTable.h"

namespace Edit {

struct FrameZoom {
    int32_t value = 10000;
    std::function<void(int32_t value)> onChange;

    void set(int32_t zoom)
    {
        value = zoom;
        if (onChange)
            onChange(zoom);
    }

    // Every zoom is kept inside the zoom table's first and last step.
    static int32_t clamp(int32_t zoom)
    {
        return std::clamp(zoom, FrameZoomTable::entries.front(), FrameZoomTable::entries.back());
    }
    // Index of the first step not below the zoom (the table's size when none is).
    static int indexOf(int32_t zoom) { return FrameZoomTable::indexOf(zoom); }
    static int32_t step(int32_t zoom, int n) { return FrameZoomTable::step(zoom, n); }
};

} // namespace Edit
