// Time-control curve arithmetic.
#include "ui/settings/TimeCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/Math.h"

namespace Component {

namespace {

using Anchor = TimeCurve::ControlAnchor;

// Converts a time-control curve between its stored number list and anchors, edits the anchors
// under the mouse and evaluates the curve. Each anchor has one handle, added to its position on
// the way out and subtracted on the way in, so both sides mirror each other. Hit testing yields
// the part and index that dragging takes, and dragging ends by constraining the changed anchor.
// Curve coordinates run from 0 to 1 with y upward, while mouse offsets are pixels with y downward,
// hence the sign changes. Evaluation relies on the anchors being ordered by x.
bool allFinite(const std::vector<double>& list)
{
    return std::all_of(list.begin(), list.end(), [](double v) { return std::isfinite(v); });
}

// Whole pixels from (ax, ay) to (bx, by), cut toward zero as the hit test measures them.
int pixelDistance(double ax, double ay, double bx, double by)
{
    return static_cast<int>(std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by)));
}

// Bezier polynomial for one coordinate: p0 at t = 0, p3 at t = 1. The values 0, 0.25, 0.75, 1 give
// 0.5 at t = 0.5.
double cubic(double p0, double p1, double p2, double p3, double t)
{
    const double s = 1 - t;
    return p0 * s * s * s + 3 * p1 * t * s * s + 3 * p2 * t * t * s + p3 * t * t * t;
}

} // namespace

std::vector<Anchor> TimeCurve::defaultCurve() { return { { 0, 0, 0.25, 0.25 }, { 1, 1, 0.25, 0.25 } }; }

std::vector<Anchor> TimeCurve::decode(const std::vector<double>& list)
{
    // A list edited by hand may hold non-numbers; the editor shows the default curve then
    // and the item keeps its list until the user changes the curve.
    if (!allFinite(list))
        return defaultCurve();
    // The short form holds only the two handles, the ends being fixed at (0, 0) and (1, 1). Longer
    // lists hold four numbers per anchor; an empty list or any other length gives the default
    // curve.
    if (list.size() == 4)
        return { { 0, 0, list[0], list[1] }, { 1, 1, list[2], list[3] } };
    if (list.size() < 8 || list.size() % 4 != 0)
        return defaultCurve();
    std::vector<Anchor> anchors;
    anchors.reserve(list.size() / 4);
    for (size_t i = 0; i < list.size(); i += 4)
        anchors.push_back({ list[i], list[i + 1], list[i + 2], list[i + 3] });
    return anchors;
}

std::vector<double> TimeCurve::encode(const std::vector<Anchor>& anchors)
{
    if (anchors.size() < 2)
        return {};
    if (anchors.size() == 2) {
        const Anchor& first = anchors.front();
        const Anchor& last = anchors.back();
        if (first.x == 0 && first.y == 0 && last.x == 1 && last.y == 1) {
            // Handles with equal x and y lie on the diagonal, so the curve is the straight line
            // whatever their length. It is stored as an empty list, which decode reads back as the
            // default line with handles of 0.25.
            if (first.handleX == first.handleY && last.handleX == last.handleY)
                return {};
            return { first.handleX, first.handleY, last.handleX, last.handleY };
        }
    }
    std::vector<double> list;
    list.reserve(anchors.size() * 4);
    for (const Anchor& a : anchors) {
        list.push_back(a.x);
        list.push_back(a.y);
        list.push_back(a.handleX);
        list.push_back(a.handleY);
    }
    return list;
}

void TimeCurve::constrain(std::vector<Anchor>& anchors, int index)
{
    const int count = static_cast<int>(anchors.size());
    if (index < 0 || index >= count)
        return;
    Anchor& a = anchors[size_t(index)];
    const bool first = index == 0;
    const bool last = index == count - 1;
    if (first) {
        a.x = 0;
    } else if (last) {
        a.x = 1;
    } else {
        // A middle point stays minimumGap away from both neighbours. When they are too close for
        // that, the range would be reversed, which std::clamp does not allow, so the point goes
        // midway between them.
        double low = anchors[size_t(index - 1)].x + minimumGap;
        double high = anchors[size_t(index + 1)].x - minimumGap;
        if (low > high)
            low = high = (low + high) / 2;
        a.x = std::clamp(a.x, low, high);
    }
    a.y = std::clamp(a.y, 0.0, 1.0);
    // A handle never points backwards in time: its outgoing end stays at or right of the anchor,
    // its incoming end at or left of it.
    a.handleX = std::max(a.handleX, 0.0);
    if (first) {
        a.handleX = std::min(a.handleX, 1.0);
        // Limits the handle's end rather than its length: y = 0.9 with handleY = 0.4 leaves 0.1.
        // The last anchor uses its incoming end, so there the handle is subtracted.
        a.handleY = std::clamp(a.y + a.handleY, 0.0, 1.0) - a.y;
    } else if (last) {
        a.handleX = std::min(a.handleX, 1.0);
        a.handleY = a.y - std::clamp(a.y - a.handleY, 0.0, 1.0);
    } else {
        // Shortened only as far as needed to bring one of the two ends back inside.
        for (auto [h, p] : { std::pair { &a.handleX, a.x }, std::pair { &a.handleY, a.y } }) {
            // The longer of the two limited lengths wins, so one end may stay outside. At x = 0.9
            // a handle of 0.95 gives out = 0.1 and in = 0.9, and 0.9 is kept.
            const double out = std::clamp(p + *h, 0.0, 1.0) - p;
            const double in = p - std::clamp(p - *h, 0.0, 1.0);
            *h = std::fabs(in) < std::fabs(out) ? out : in;
        }
    }
}

TimeCurve::Hit TimeCurve::hitTest(const std::vector<Anchor>& anchors, const Frame& frame, int px, int py)
{
    Hit hit;
    if (anchors.size() < 2)
        return hit;
    // Starting from the limit means that only parts nearer than hitDistance count. The comparison
    // is strict, so on equal distance the part tried first wins; handles are tried before their
    // point and can still be grabbed when they lie on it.
    int best = hitDistance;
    const int last = static_cast<int>(anchors.size()) - 1;
    auto consider = [&](double x, double y, int part, int index) {
        const int distance = pixelDistance(x, y, px, py);
        if (distance < best) {
            best = distance;
            hit = { part, index };
        }
    };
    for (int i = 0; i <= last; ++i) {
        const Anchor& a = anchors[size_t(i)];
        const double x = frame.pixelX(a.x);
        const double y = frame.pixelY(a.y);
        const double vx = frame.width * a.handleX;
        const double vy = -frame.height * a.handleY;
        if (i != last)
            consider(x + vx, y + vy, handleOut, i);
        if (i != 0)
            consider(x - vx, y - vy, handleIn, i);
        consider(x, y, i == 0 || i == last ? endPoint : middlePoint, i);
    }
    return hit;
}

// Takes the nearest line if it is closer than snapDistance in pixels, else leaves x alone. Without
// lines the distance stays infinite and x is returned.
double TimeCurve::snapTime(double x, const std::vector<double>& times, int width)
{
    double best = x;
    double distance = std::numeric_limits<double>::infinity();
    for (double t : times)
        if (std::fabs(t - x) < distance) {
            distance = std::fabs(t - x);
            best = t;
        }
    return width * distance < snapDistance ? best : x;
}

double TimeCurve::snapValue(
    double y, const std::vector<double>& values, const std::vector<Anchor>& anchors, int index, int height)
{
    // The nearer of the bottom and top edges is the first candidate, so a value snaps to 0 or 1
    // even without any lines.
    double best = y < 0.5 ? 0.0 : 1.0;
    double distance = std::fabs(best - y);
    auto consider = [&](double v) {
        if (std::fabs(v - y) < distance) {
            distance = std::fabs(v - y);
            best = v;
        }
    };
    for (double v : values)
        consider(v);
    // The dragged anchor is left out, or its own stored height would hold it in place.
    for (size_t i = 0; i < anchors.size(); ++i)
        if (static_cast<int>(i) != index)
            consider(anchors[i].y);
    return height * distance < snapDistance ? best : y;
}

// The offsets dx and dy count from where the drag began and are applied to start, not to the
// anchor's present state, so repeated calls do not add up. The index must stay valid during the
// drag.
void TimeCurve::drag(std::vector<Anchor>& anchors, const Frame& frame, int part, int index, const Anchor& start, int dx,
    int dy, bool shift, const SnapLines& snap)
{
    if (index < 0 || index >= static_cast<int>(anchors.size()) || part == none)
        return;
    // A zero-sized area moves nothing rather than dividing by zero.
    const double w = std::max(frame.width, 1);
    const double h = std::max(frame.height, 1);
    Anchor a = start;
    switch (part) {
    case endPoint:
        // An end point follows only the vertical movement; constrain sets the first anchor's x to
        // 0 and the last one's to 1.
        a.y = start.y - dy / h;
        a.x = snapTime(a.x, snap.times, frame.width);
        a.y = snapValue(a.y, snap.values, anchors, index, frame.height);
        break;
    case middlePoint:
        if (shift) {
            // Shift keeps the direction with the larger offset, horizontal when equal. The held
            // coordinate still goes through the snapping below.
            if (std::abs(dx) >= std::abs(dy))
                dy = 0;
            else
                dx = 0;
        }
        a.x = start.x + dx / w;
        a.y = start.y - dy / h;
        a.x = snapTime(a.x, snap.times, frame.width);
        a.y = snapValue(a.y, snap.values, anchors, index, frame.height);
        break;
    case handleIn:
        // The incoming end lies at the anchor minus the handle, so both signs are the reverse of
        // the outgoing case. At a width of 200, moving 20 pixels right shortens a handleX of 0.25
        // to 0.15.
        a.handleX = start.handleX - dx / w;
        a.handleY = start.handleY + dy / h;
        break;
    case handleOut:
        a.handleX = start.handleX + dx / w;
        a.handleY = start.handleY - dy / h;
        break;
    default:
        return;
    }
    if (shift && (part == handleIn || part == handleOut)) {
        // Compared in pixels, so that the direction kept is the longer one on screen even when the
        // area is not square.
        if (std::fabs(frame.height * a.handleY) > std::fabs(frame.width * a.handleX))
            a.handleX = 0;
        else
            a.handleY = 0;
    }
    anchors[size_t(index)] = a;
    constrain(anchors, index);
}

void TimeCurve::addPoint(std::vector<Anchor>& anchors, double x, double y)
{
    const double limited = std::clamp(x, minimumGap, 1 - minimumGap);
    auto taken = [&anchors](double t) {
        return std::any_of(anchors.begin(), anchors.end(), [t](const Anchor& a) { return a.x == t; });
    };
    auto inside = [](double t) { return t > 0 && t < 1; };
    double at = limited;
    // Looks for a free time to the right in steps of minimumGap, then to the left. If both run out
    // of the range, the wanted time is used although another anchor has it.
    while (inside(at) && taken(at))
        at += minimumGap;
    if (!inside(at)) {
        at = limited;
        while (inside(at) && taken(at))
            at -= minimumGap;
        if (!inside(at))
            at = limited;
    }
    // Handles get shorter as points are added: the third point of a curve gets 1 / (2 + 3) = 0.2.
    // The new handle is level.
    const double handle = 1.0 / (static_cast<double>(anchors.size()) + 3);
    anchors.push_back({ at, std::clamp(y, 0.0, 1.0), handle, 0 });
    // Restores the order by x that valueAt and constrain depend on. Indices at and behind the new
    // point change, and a new point sharing a time comes after the existing one.
    std::stable_sort(anchors.begin(), anchors.end(), [](const Anchor& a, const Anchor& b) { return a.x < b.x; });
}

bool TimeCurve::deletePoint(std::vector<Anchor>& anchors, int index)
{
    // The first and last anchors cannot be deleted, so the curve keeps both its ends.
    if (index <= 0 || index >= static_cast<int>(anchors.size()) - 1)
        return false;
    anchors.erase(anchors.begin() + index);
    return true;
}

int TimeCurve::scrubFrame(int px, int start, int end, int width)
{
    // With frames 100 to 200 over a width of 400, a pixel 101 past the margin gives 25.25, rounded
    // to 25, so frame 125.
    const double offset = std::round(double(px - Frame::margin) * (end - start) / std::max(width, 1));
    // An end before start would reverse the clamp range, so the upper limit is never below start.
    const double frame = std::clamp(start + offset, double(start), double(std::max(start, end)));
    return static_cast<int>(frame);
}

double TimeCurve::frameProgress(int frame, int start, int end)
{
    // -1 marks a frame outside the range; both ends belong to it. When start equals end, the
    // divisor 1 gives progress 0.
    if (frame < start || frame > end)
        return -1.0;
    return double(frame - start) / std::max(end - start, 1);
}

double TimeCurve::valueAt(const std::vector<Anchor>& anchors, double u)
{
    if (anchors.empty())
        return u;
    if (anchors.size() == 1)
        return anchors.front().y;
    size_t i = 0;
    // Finds the segment holding u and stops at the last one, so i + 1 is always valid. With
    // anchors at 0, 0.4 and 1, u = 0.4 uses the first segment and 0.7 the second.
    while (i + 2 < anchors.size() && u > anchors[i + 1].x)
        ++i;
    const Anchor& a = anchors[i];
    const Anchor& b = anchors[i + 1];
    // The x side of the segment turns u into the curve parameter t, which the y side then turns
    // into the value. Using u directly as t would ignore the horizontal handles.
    const double t = System::Math::bezierEase(a.x, a.x + a.handleX, b.x - b.handleX, b.x, u, 1e-6);
    return cubic(a.y, a.y + a.handleY, b.y - b.handleY, b.y, t);
}

} // namespace Component
