// Component::SeekBarState: what the navigation bar's seek bar shows: the scene's frames as
// its range, the cursor frame, the frames visible on the timeline and the frame-range
// selection.
#pragma once

namespace Component {

struct SeekBarState {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    int firstStart = 0; // visible frames
    int firstEnd = 0;
    int secondStart = -1; // frame-range selection
    int secondEnd = -1;
    bool operator==(const SeekBarState&) const = default;
};

} // namespace Component
