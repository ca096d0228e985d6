/*
 * Turns an anchor's normalised points into view pixels and decides whether the pointer is on it.
 * Each layout rebuilds the screen points and centre from the untouched normalised points, then
 * reshapes them by kind so that small or thin handles can still be grabbed. The hit test reads
 * only those screen points: it answers for the latest layout and is false before the first one.
 * Since a thin polygon is replaced by a box, the number of screen points may differ from that of
 * the source points.
 */
#include "ui/preview/AnchorItem.h"

#include <algorithm>
#include <cmath>

namespace Preview {

namespace {

// Below this a handle is too small or thin to grab.
constexpr float minimumGrab = 16.0f;

float distance(Point2 a, Point2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Distance from p to the infinite line through a and b (to a itself when they coincide).
float lineDistance(Point2 p, Point2 a, Point2 b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::hypot(dx, dy);
    if (length <= 0)
        return distance(p, a);
    // The cross product over the line's length is the perpendicular distance: for p (3, 4) and the
    // line from (0, 0) to (10, 0) it is |3·0 − 4·10| / 10 = 4.
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

} // namespace

// The owner falls back to the member object, not to the parameter, which is already moved from;
// this needs object to be declared before owner. The owner is a raw pointer that the item does not
// keep alive.
AnchorItem::AnchorItem(int kind_, std::shared_ptr<Edit::Object> object_, std::shared_ptr<Effect::EffectBase> effect_,
    int index_, uint32_t flags_, const Edit::Object* owner_)
    : kind(kind_)
    , object(std::move(object_))
    , effect(std::move(effect_))
    , index(index_)
    , flags(flags_)
    , owner(owner_ ? owner_ : object.get())
{
}

void AnchorItem::layout(float cx, float cy, float hw, float hh)
{
    hw = std::max(hw, 0.5f);
    hh = std::max(hh, 0.5f);
    screenPoints.clear();
    screenPoints.reserve(points.size());
    // Normalised y points up and pixel y down, hence the minus: with centre (400, 300) and half
    // sizes 400 and 300, (0.5, 0.5) lands on (600, 150).
    for (const Point2& p : points)
        screenPoints.push_back({ cx + p.x * hw, cy - p.y * hh });
    // The mean is taken before any reshaping, because boxThinPolygon measures against it. An item
    // without points gets (0, 0).
    centre = {};
    if (!screenPoints.empty()) {
        for (const Point2& p : screenPoints) {
            centre.x += p.x;
            centre.y += p.y;
        }
        centre.x /= static_cast<float>(screenPoints.size());
        centre.y /= static_cast<float>(screenPoints.size());
    }
    radius = 0;
    switch (kind) {
    case kindPolygon:
        // Boxing comes first so that the radius covers the widened outline.
        boxThinPolygon();
        for (const Point2& p : screenPoints)
            radius = std::max(radius, distance(centre, p));
        break;
    case kindCorner:
        spreadCorner();
        break;
    case kindAxis:
        scaleAxis();
        break;
    default:
        break;
    }
}

// Replaces the outline when it is too thin to grab; it relies on the centre that layout has just
// computed.
void AnchorItem::boxThinPolygon()
{
    const size_t n = screenPoints.size();
    if (n < 3)
        return;
    bool thin = false;
    for (size_t i = 0; i < n && !thin; ++i) {
        const Point2 vertex = screenPoints[i];
        const Point2 previous = screenPoints[(i + n - 1) % n];
        // Thin means a corner within 1 pixel of the centre or an edge line within 8. A 100 by 10
        // bar has its long edges 5 pixels away and is boxed; a 100 by 20 bar has 10 and stays.
        thin = distance(vertex, centre) < 1.0f || lineDistance(centre, vertex, previous) < 8.0f;
    }
    if (!thin)
        return;
    size_t longest = 0;
    float longestLength = -1;
    for (size_t i = 0; i < n; ++i) {
        const float length = distance(screenPoints[i], screenPoints[(i + 1) % n]);
        if (length > longestLength) {
            longestLength = length;
            longest = i;
        }
    }
    // With no edge of even one pixel there is no usable direction, so an upright 16 pixel square
    // takes the outline's place.
    if (longestLength < 1.0f) {
        const float h = minimumGrab / 2;
        screenPoints = { { centre.x - h, centre.y - h }, { centre.x + h, centre.y - h }, { centre.x + h, centre.y + h },
            { centre.x - h, centre.y + h } };
        return;
    }
    // Turn the points so that the longest edge lies along u, box them there, widen the box
    // to the grab size and turn its corners back.
    const Point2 a = screenPoints[longest], b = screenPoints[(longest + 1) % n];
    const float ux = (b.x - a.x) / longestLength, uy = (b.y - a.y) / longestLength;
    float minU = INFINITY, maxU = -INFINITY, minV = INFINITY, maxV = -INFINITY;
    for (const Point2& p : screenPoints) {
        const float u = p.x * ux + p.y * uy;
        const float v = -p.x * uy + p.y * ux;
        minU = std::min(minU, u);
        maxU = std::max(maxU, u);
        minV = std::min(minV, v);
        maxV = std::max(maxV, v);
    }
    auto widen = [](float& low, float& high) {
        // Both ends move equally, so the box stays in place: a side from 0 to 10 lacks 6 and
        // becomes −3 to 13.
        const float missing = minimumGrab - (high - low);
        if (missing > 0) {
            low -= missing / 2;
            high += missing / 2;
        }
    };
    widen(minU, maxU);
    widen(minV, maxV);
    auto back = [&](float u, float v) { return Point2 { u * ux - v * uy, u * uy + v * ux }; };
    screenPoints = { back(minU, minV), back(maxU, minV), back(maxU, maxV), back(minU, maxV) };
}

// Moves the corner away from each neighbour closer than 16 pixels by half of what is missing. The
// neighbour's own item adds the other half: corners 10 pixels apart each move 3 and end up 16
// apart.
void AnchorItem::spreadCorner()
{
    if (screenPoints.size() < 3)
        return;
    const Point2 corner = screenPoints[0];
    Point2 moved = corner;
    for (size_t i = 1; i < 3; ++i) {
        const Point2 neighbour = screenPoints[i];
        const float length = distance(corner, neighbour);
        // A neighbour on the same pixel gives no direction to move in.
        if (length >= minimumGrab || length <= 0)
            continue;
        const float shift = (minimumGrab - length) / 2;
        moved.x += (corner.x - neighbour.x) / length * shift;
        moved.y += (corner.y - neighbour.y) / length * shift;
    }
    screenPoints[0] = moved;
}

// Divides the handle by the pixel length of one clip unit at its start, which evens out its size
// over depth. With start (100, 100), end (100, 60) and unit (110, 100) that length is 10, the end
// becomes (100, 96) and axisScale 40 / 4 = 10.
void AnchorItem::scaleAxis()
{
    if (screenPoints.size() < 3)
        return;
    const Point2 start = screenPoints[0], end = screenPoints[1], unit = screenPoints[2];
    const float length = distance(start, unit);
    screenPoints[1]
        = length > 0 ? Point2 { start.x + (end.x - start.x) / length, start.y + (end.y - start.y) / length } : start;
    const float shown = distance(start, screenPoints[1]);
    axisScale = shown > 0 ? 40.0f / shown : 0.0f;
}

bool AnchorItem::hitTest(float x, float y) const
{
    switch (kind) {
    case kindMarker:
        // The right and bottom edges are outside, so markers that touch never share a pixel.
        return screenPoints.size() >= 2 && x >= screenPoints[0].x && x < screenPoints[1].x && y >= screenPoints[0].y
            && y < screenPoints[1].y;
    case kindAxis:
        // Only the tip of the handle can be grabbed, not its line.
        return screenPoints.size() >= 2 && distance({ x, y }, screenPoints[1]) <= 5.0f;
    case kindCorner:
        return !screenPoints.empty() && std::fabs(x - screenPoints[0].x) <= 6.0f
            && std::fabs(y - screenPoints[0].y) <= 6.0f;
    case kindMove:
    case kindSmallCircle:
    case kindPoint: {
        const float reach = kind == kindMove ? 20.0f : kind == kindSmallCircle ? 10.0f : 36.0f;
        return !screenPoints.empty() && distance({ x, y }, screenPoints[0]) <= reach;
    }
    case kindPolygon: {
        // Non-zero winding: crossings right of the pointer, up +1, down -1.
        int winding = 0;
        const size_t n = screenPoints.size();
        for (size_t i = 0; i < n; ++i) {
            const Point2 q = screenPoints[i], p = screenPoints[(i + 1) % n];
            // Including just one end counts a vertex at the pointer's height once, and it skips
            // level edges, which would divide by zero below.
            const bool up = q.y <= y && y < p.y;
            const bool down = p.y <= y && y < q.y;
            if (!up && !down)
                continue;
            const float crossX = q.x + (y - q.y) * (p.x - q.x) / (p.y - q.y);
            if (crossX > x)
                winding += up ? 1 : -1;
        }
        return winding != 0;
    }
    default:
        // Lines, crosses, dots, grid and camera items are never hit.
        return false;
    }
}

} // namespace Preview
