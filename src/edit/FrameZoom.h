// The timeline zoom of a scene: pixels per 10000 frames, with the pane's change callback.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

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

    // The zoom steps of the timeline, ascending; every zoom is kept inside the first and last.
    static constexpr std::array<int32_t, 27> table { 20, 30, 40, 50, 75, 100, 150, 200, 300, 400, 500, 750, 1000, 1500,
        2000, 3000, 4000, 5000, 7500, 10000, 15000, 20000, 30000, 40000, 50000, 75000, 100000 };
    static int32_t clamp(int32_t zoom) { return std::clamp(zoom, table.front(), table.back()); }
    // Index of the first step not below the zoom (table.size() when none is).
    static int indexOf(int32_t zoom)
    {
        return static_cast<int>(std::lower_bound(table.begin(), table.end(), zoom) - table.begin());
    }
    // The step n steps away; a zoom between two steps counts from the lower one.
    static int32_t step(int32_t zoom, int n)
    {
        int i = indexOf(zoom);
        if (i < static_cast<int>(table.size()) && zoom < table[static_cast<size_t>(i)])
            --i;
        i = std::clamp(i + n, 0, static_cast<int>(table.size()) - 1);
        return table[static_cast<size_t>(i)];
    }
};

} // namespace Edit
