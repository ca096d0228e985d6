// The table of timeline zoom levels (pixels per 10000 frames) and stepping along it.
#pragma once

#include <array>
#include <cstdint>

namespace Edit {

struct FrameZoomTable {
    static constexpr std::array<int32_t, 27> entries { 20, 30, 40, 50, 75, 100, 150, 200, 300, 400, 500, 750, 1000,
        1500, 2000, 3000, 4000, 5000, 7500, 10000, 15000, 20000, 30000, 40000, 50000, 75000, 100000 };

    // A value between two entries first snaps down to the lower one, a value below the
    // table to just below its first entry and one above it to its last; the result stays
    // inside the table.
    static int32_t step(int32_t value, int delta);
    // The entry just below the first entry not less than the value, inside the table: one
    // step down from an entry, the entry below from a value between two.
    static int32_t entryBelow(int32_t value);
    // The index of the first entry not below the value (the table's size when none is).
    static int indexOf(int32_t value);
};

} // namespace Edit
