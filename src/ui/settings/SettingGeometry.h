// The arithmetic of the object setting pane: which section of an object the pane shows,
// how far the blocks scroll, where a row sits in its block and how the number rows
// divide their width. Kept apart from the controls so it is checked without a window.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Component {

class SettingGeometry {
public:
    struct Section {
        int sectionIndex = 0; // the section the number rows show
        int pointIndex = 0; // the section point nearest to the frame
        int sectionCount = 0; // section points + 1
    };
    // points: the section offsets from start, ascending; end is inclusive of the last frame
    // as the object stores it. mode: the pane's SectionViewMode.
    static Section sectionAt(const std::vector<int32_t>& points, int start, int end, int frame, int mode);

    // Extra room below the last block: one to four row heights.
    static int bottomPadding(int rowHeight, int clientHeight);
    // The largest scroll position; 0 when the blocks fit.
    static int scrollMaximum(int contentHeight, int clientHeight, int headerHeight, int rowHeight);

    // The horizontal span (left, right) of a row that takes the fractions start..end of
    // the block width.
    static std::pair<int, int> rowSpan(int left, int width, float start, float end);

    // How a number row shows its values: two sliders (from, to) or one.
    static bool twoSliders(int mode, int valueCount);
    // The width of each of two sliders in a row of that width.
    static int sliderWidth(int rowWidth, int marginWidth, int headerWidth);
    // The first point a number row shows for the pane's section index.
    static int shownPoint(int mode, int valueCount, int sectionIndex);
};

} // namespace Component
