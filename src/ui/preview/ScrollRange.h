// Component::ScrollRange: what the preview view keeps of one scroll bar: its range and the
// visible part of it.
#pragma once

namespace Component {

struct ScrollRange {
    int minimum = 0;
    int maximum = 0;
    int viewStart = 0;
    int viewEnd = 0;
    bool operator==(const ScrollRange&) const = default;

    // The view's centre relative to the range, 0 … 1.
    double centreRatio() const
    {
        const int length = maximum - minimum + 1;
        return length > 0 ? ((viewEnd + viewStart + 1) * 0.5 - minimum) / length : 0.5;
    }
    // Keeps the view's length and puts it inside the range.
    void setView(int start, int end)
    {
        const int length = end - start;
        if (start + length > maximum)
            start = maximum - length;
        if (start < minimum)
            start = minimum;
        viewStart = start;
        viewEnd = start + length;
    }
    // Centres the view on the ratio of the range.
    void scrollToRatio(double ratio)
    {
        const int length = viewEnd - viewStart;
        const double centre = minimum + ratio * (maximum - minimum + 1);
        const double start = centre - (length + 1) * 0.5;
        setView(static_cast<int>(start < 0 ? start - 0.5 : start + 0.5),
            static_cast<int>(start < 0 ? start - 0.5 : start + 0.5) + length);
    }
};

} // namespace Component
