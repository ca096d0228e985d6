// The curve of a time-control movement as the time-control pane edits it: a chain of
// control points with symmetric tangent handles in the unit square, stored in a number
// item's curve list. Everything here is plain arithmetic on the points and on the pixel
// frame the editor draws them in, so it runs without a display.
#pragma once

#include <vector>

namespace Component {

class TimeCurve {
public:
    // One control point: x is time (0 start of the object .. 1 its end), y the value
    // progress (0 bottom .. 1 top). The handle is symmetric: the outgoing end lies at
    // (x + handleX, y + handleY), the incoming one at (x - handleX, y - handleY).
    struct ControlAnchor {
        double x = 0;
        double y = 0;
        double handleX = 0;
        double handleY = 0;
        bool operator==(const ControlAnchor&) const = default;
    };

    // The part of the curve under the pointer or being dragged.
    enum Part { none = 0, endPoint = 1, middlePoint = 2, handleIn = 3, handleOut = 4 };
    struct Hit {
        int part = none;
        int index = -1;
        bool operator==(const Hit&) const = default;
    };

    // The pixel frame of the curve area inside the editor: the unit square is drawn
    // margin pixels in from the top-left corner, width x height pixels large.
    struct Frame {
        static constexpr int margin = 10;
        int width = 0;
        int height = 0;
        double pixelX(double x) const { return width * x + margin; }
        double pixelY(double y) const { return (1 - y) * height + margin; }
    };

    // The lines a dragged point snaps to: times (the current-frame marker, the section
    // splits) and values (the item's point positions); the other points' values and the
    // square's edges are added by the drag itself.
    struct SnapLines {
        std::vector<double> times;
        std::vector<double> values;
    };

    static constexpr double minimumGap = 1e-7;
    static constexpr int hitDistance = 12;
    static constexpr int snapDistance = 8;

    // The curve the empty list stands for: the straight line from (0, 0) to (1, 1).
    static std::vector<ControlAnchor> defaultCurve();
    // Reads a stored curve list: 4 values are the handles of the two end points, 8 or
    // more (a multiple of 4) one point per 4 values; anything else the default curve.
    static std::vector<ControlAnchor> decode(const std::vector<double>& list);
    // The list to store: empty for the straight line, the short form when only the end
    // points exist at (0, 0) and (1, 1), else 4 values per point.
    static std::vector<double> encode(const std::vector<ControlAnchor>& anchors);

    // Brings point index back inside its limits (its neighbours' times, the unit square,
    // handles whose ends stay inside it).
    static void constrain(std::vector<ControlAnchor>& anchors, int index);

    // The part within reach of pixel (px, py), the nearest first; none without two points.
    static Hit hitTest(const std::vector<ControlAnchor>& anchors, const Frame& frame, int px, int py);

    // Moves part of point index by the pointer offset (dx, dy) from where the drag
    // began with the point as start, snapping and constraining; shift keeps one axis.
    static void drag(std::vector<ControlAnchor>& anchors, const Frame& frame, int part, int index,
        const ControlAnchor& start, int dx, int dy, bool shift, const SnapLines& snap);

    // Snapped time and value of a dragged point.
    static double snapTime(double x, const std::vector<double>& times, int width);
    static double snapValue(
        double y, const std::vector<double>& values, const std::vector<ControlAnchor>& anchors, int index, int height);

    // Adds a point near (x, y) with a flat handle and returns the points sorted by time.
    static void addPoint(std::vector<ControlAnchor>& anchors, double x, double y);
    // Removes a middle point; false (nothing changed) for the end points.
    static bool deletePoint(std::vector<ControlAnchor>& anchors, int index);

    // The frame a press at pixel column px scrubs to within an object start..end.
    static int scrubFrame(int px, int start, int end, int width);
    // Where a frame lies in an object, 0..1, or -1 outside it.
    static double frameProgress(int frame, int start, int end);

    // The value progress of the curve at time u (what the curve is drawn from).
    static double valueAt(const std::vector<ControlAnchor>& anchors, double u);
};

} // namespace Component
