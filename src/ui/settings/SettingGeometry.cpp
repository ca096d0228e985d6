// The section, scroll and row arithmetic of the object setting pane.
#include "ui/settings/SettingGeometry.h"

#include <algorithm>
#include <cmath>

namespace Component {

// Counts the points at or before the frame, so a frame on a point belongs to the section starting
// there. With points 10 and 30, start 100, end 150 and frame 125, the section is 1, from 110 with
// length 20.
SettingGeometry::Section SettingGeometry::sectionAt(
    const std::vector<int32_t>& points, int start, int end, int frame, int mode)
{
    Section result;
    const int count = static_cast<int>(points.size());
    result.sectionCount = count + 1;
    const int i = static_cast<int>(std::upper_bound(points.begin(), points.end(), frame - start) - points.begin());
    result.sectionIndex = result.pointIndex = i;
    int len = 0;
    int s = start;
    if (count == 0) {
        len = end - start;
    } else if (i <= 0) {
        len = points[0];
    } else if (i < count) {
        len = points[size_t(i)] - points[size_t(i - 1)];
    } else {
        len = end - start - points[size_t(count - 1)];
    }
    if (i > 0)
        s = start + points[size_t(i - 1)];
    // Past the middle the next point is nearer: 125 > 120 gives point 2, while 120 itself stays at
    // 1. Outside mode 2 the section index follows and can equal sectionCount.
    if (frame > s + len / 2) {
        result.pointIndex = i + 1;
        if (mode != 2)
            result.sectionIndex = i + 1;
    }
    return result;
}

int SettingGeometry::bottomPadding(int rowHeight, int clientHeight)
{
    // With rows of 20, a client height of 100 gives 20, 400 gives 50 and 1000 gives 80.
    return std::min(4 * rowHeight, std::max(clientHeight / 8, rowHeight));
}

int SettingGeometry::scrollMaximum(int contentHeight, int clientHeight, int headerHeight, int rowHeight)
{
    return std::max(contentHeight - clientHeight + headerHeight + bottomPadding(rowHeight, clientHeight), 0);
}

std::pair<int, int> SettingGeometry::rowSpan(int left, int width, float start, float end)
{
    const int w = std::max(width, 0);
    // Both edges are truncated from the same left, so rows sharing a fraction meet without a gap.
    return { left + static_cast<int>(std::trunc(w * double(start))),
        left + static_cast<int>(std::trunc(w * double(end))) };
}

bool SettingGeometry::twoSliders(int mode, int valueCount)
{
    return (mode == 2 && valueCount >= 2) || (mode == 1 && valueCount == 2);
}

int SettingGeometry::sliderWidth(int rowWidth, int marginWidth, int headerWidth)
{
    const int d = rowWidth - 3 * marginWidth - headerWidth;
    return std::max(1, d / 2 - 1);
}

int SettingGeometry::shownPoint(int mode, int valueCount, int sectionIndex)
{
    // Two sliders also need the following value, so with four values the last first point is 2,
    // not 3.
    const int last = std::max(twoSliders(mode, valueCount) ? valueCount - 2 : valueCount - 1, 0);
    return std::min(last, sectionIndex);
}

} // namespace Component
