// The docking engine on fractions. Sorts are stable so panes with equal keys keep
// their docked order and a layout pass gives the same result every time.
#include "window/DockLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Window {
namespace {

// Plain bounds in the same 0 to 1 fractions as the pane edges, in double so that sums lose less
// before being stored back as float.
struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// Takes the smallest start and largest end over the panes. No panes, or no extent on either axis,
// gives the all-zero box, which normalizeLayout tests for.
Box boundingBox(const std::vector<DockedPane*>& panes)
{
    if (panes.empty())
        return {};
    // Starts inverted, so the first pane replaces all four values.
    Box box { 1e9, 1e9, -1e9, -1e9 };
    for (const DockedPane* pane : panes) {
        box.left = std::min<double>(box.left, pane->edge(0));
        box.top = std::min<double>(box.top, pane->edge(1));
        box.right = std::max<double>(box.right, pane->edge(2));
        box.bottom = std::max<double>(box.bottom, pane->edge(3));
    }
    if (box.right - box.left <= 0 || box.bottom - box.top <= 0)
        return {};
    return box;
}

// The stacking axis of an area as its start and end edge indices: y for the side
// areas, x for the others.
std::pair<int, int> stackingAxis(int area)
{
    return area <= DockedPane::right ? std::pair { 1, 3 } : std::pair { 0, 2 };
}

// Edges that were scaled or shared out separately can differ by rounding, so lines are matched
// within the tolerance instead of with ==.
bool near(float a, float b) { return std::fabs(a - b) <= DockLayout::tolerance; }

} // namespace

void DockLayout::setArea(int width, int height, int separator)
{
    width_ = width;
    height_ = height;
    separator_ = separator;
}

// Converts fractions to pixels and takes the separator off the right and bottom only. At width
// 1000 and separator 5, a pane from 0 to 0.25 spans x 1 to 246 and its neighbour starts at 251,
// leaving a gap of 5. The max calls keep a pane narrower than the separator from turning inside
// out.
PaneRect DockLayout::paneRect(const DockedPane& pane) const
{
    int left = int(float(width_) * pane.edge(0));
    int top = int(float(height_) * pane.edge(1));
    int right = int(float(width_) * pane.edge(2));
    int bottom = int(float(height_) * pane.edge(3));
    return { left + 1, top, std::max(left, right - separator_) + 1, std::max(top, bottom - separator_) };
}

std::vector<DockedPane*> DockLayout::getAreaClients(int area) const
{
    std::vector<DockedPane*> panes;
    for (DockedPane* pane : docked)
        if (pane->area == area && !pane->hide)
            panes.push_back(pane);
    return panes;
}

std::vector<DockedPane*> DockLayout::getSortedAreaClients(int area) const
{
    auto panes = getAreaClients(area);
    int key = stackingAxis(area).first;
    std::stable_sort(panes.begin(), panes.end(),
        [key](const DockedPane* a, const DockedPane* b) { return a->edge(key) < b->edge(key); });
    return panes;
}

// Rebuilds all visible panes so that they tile the unit square: each area in turn cuts its strip
// from what the earlier ones left, then its panes are sorted and stretched to fill that strip.
// Existing edges serve only as proportions and ordering, so callers may leave gaps or overlaps.
void DockLayout::normalizeLayout()
{
    for (DockedPane* pane : docked) {
        float* e = pane->edges;
        // Starts stop at 0.999 and ends are raised to at least their start, so the spans computed
        // below cannot be negative. Hidden panes are clamped too.
        e[0] = std::clamp(e[0], 0.0f, 0.999f);
        e[1] = std::clamp(e[1], 0.0f, 0.999f);
        e[2] = std::min(std::max(e[2], e[0]), 1.0f);
        e[3] = std::min(std::max(e[3], e[1]), 1.0f);
    }
    Box remaining { 0, 0, 1, 1 };
    for (int area = 0; area <= DockedPane::centre; ++area) {
        auto panes = getAreaClients(area);
        if (panes.empty())
            continue;
        std::vector<DockedPane*> after;
        for (DockedPane* pane : docked)
            if (pane->area > area && !pane->hide)
                after.push_back(pane);
        Box a = boundingBox(panes);
        // The area has panes but no usable extent; a sliver gives it a small non-zero share.
        if (a.left == 0 && a.top == 0 && a.right == 0 && a.bottom == 0)
            a = { 0, 0, 0.001, 0.001 };
        Box b = boundingBox(after);
        double wA = std::max(a.right - a.left, 0.0);
        double hA = std::max(a.bottom - a.top, 0.0);
        double wB = std::max(b.right - b.left, 0.0);
        double hB = std::max(b.bottom - b.top, 0.0);
        // A side area takes its share of what remains across (left, right) or down (top,
        // bottom) and cuts it off that side; the centre takes what is left.
        Box place = remaining;
        const bool across = area == DockedPane::left || area == DockedPane::right;
        const double span = across ? remaining.right - remaining.left : remaining.bottom - remaining.top;
        const double own = across ? wA : hA;
        const double others = across ? wB : hB;
        // Shares the span by relative extent, since the two extents need not add up to 1. An area
        // 0.2 wide with later panes 0.6 wide takes 0.2 / 0.8 = 0.25 of the span. With no later
        // extent the area takes everything.
        const double t = others > 0 ? span * own / (others + own) : span;
        if (area == DockedPane::left)
            place.right = remaining.left += t;
        else if (area == DockedPane::right)
            place.left = remaining.right -= t;
        else if (area == DockedPane::top)
            place.bottom = remaining.top += t;
        else if (area == DockedPane::bottom)
            place.top = remaining.bottom -= t;
        auto [start, end] = stackingAxis(area);
        int otherStart = 1 - start;
        int otherEnd = otherStart + 2;
        // Comparing start + end orders panes by midpoint, so a pane whose box overlaps others
        // lands according to where its middle lies.
        std::stable_sort(
            panes.begin(), panes.end(), [start = start, end = end](const DockedPane* p, const DockedPane* q) {
                return p->edge(start) + p->edge(end) < q->edge(start) + q->edge(end);
            });
        double placeStart = start == 0 ? place.left : place.top;
        double placeLength = start == 0 ? place.right - place.left : place.bottom - place.top;
        double sum = 0;
        // The minimum gives a collapsed pane a small share and keeps the divisor below above zero.
        for (const DockedPane* pane : panes)
            sum += std::max(pane->edge(end) - pane->edge(start), minimumSpan);
        double c = placeStart;
        double weights = 0;
        for (DockedPane* pane : panes) {
            // The weight must be read before the edges are overwritten. Lengths 0.3 and 0.1 in a
            // strip of length 1 become 0 to 0.75 and 0.75 to 1. Each start reuses the previous
            // end, so neighbours store the same value.
            weights += std::max(pane->edge(end) - pane->edge(start), minimumSpan);
            double next = placeStart + weights * placeLength / sum;
            pane->edge(start) = float(c);
            pane->edge(end) = float(next);
            pane->edge(otherStart) = float(otherStart == 0 ? place.left : place.top);
            pane->edge(otherEnd) = float(otherEnd == 2 ? place.right : place.bottom);
            c = next;
        }
    }
}

// Adjusts the other visible panes so that the given pane's length fits, with its edges holding the
// wanted place. If its area already has panes they are squeezed along the stacking axis; otherwise
// the panes of all other areas are squeezed across. normalizeLayout then turns the result into an
// exact tiling.
void DockLayout::makeRoomForClient(DockedPane& pane)
{
    std::vector<DockedPane*> panes;
    for (DockedPane* other : getAreaClients(pane.area))
        if (other != &pane)
            panes.push_back(other);
    if (!panes.empty()) {
        auto [start, end] = stackingAxis(pane.area);
        int otherStart = 1 - start;
        int otherEnd = otherStart + 2;
        Box d = boundingBox(panes);
        double ds[4] = { d.left, d.top, d.right, d.bottom };
        // Across the stacking axis the pane adopts the extent of the panes it joins.
        pane.edge(otherStart) = float(ds[otherStart]);
        pane.edge(otherEnd) = float(ds[otherEnd]);
        double g = ds[start];
        double h = ds[end];
        double l = std::max(h - g, double(minimumSpan));
        double m = std::max(double(pane.edge(end) - pane.edge(start)), double(minimumSpan));
        // Scale that frees a length m within l. When the pane is at least as long as the others
        // together, k is not positive and they keep their edges, leaving the sharing to
        // normalizeLayout.
        double k = (l - m) / l;
        if (k > 0) {
            double middle = pane.edge(start) + pane.edge(end);
            for (DockedPane* other : panes) {
                // Panes before the new one's middle shrink toward the area's start, the rest
                // toward its end, which opens the gap between them. For a pane at 0.5 to 0.75
                // among 0 to 0.5 and 0.5 to 1, k is 0.75 and they become 0 to 0.375 and 0.625 to
                // 1.
                double anchor = other->edge(start) + other->edge(end) < middle ? g : h;
                for (int e : { start, end })
                    other->edge(e) = float((other->edge(e) - anchor) * k + anchor);
            }
        }
        return;
    }
    bool sideArea = pane.area <= DockedPane::right;
    // The centre takes whatever remains, so nothing has to move for it.
    if (pane.area == DockedPane::centre)
        return;
    int first = sideArea ? 0 : 1;
    // The first pane of an area compresses the rest by its own width or height. A left pane 0.25
    // wide gives c = 0.75, so an edge at 0 moves to 0.25 and one at 1 stays.
    double c = 1 - std::max(double(pane.edge(first + 2) - pane.edge(first)), double(minimumSpan));
    bool towardEnd = pane.area == DockedPane::left || pane.area == DockedPane::top;
    for (DockedPane* other : docked) {
        if (other == &pane || other->hide)
            continue;
        for (int e : { first, first + 2 })
            other->edge(e) = float(towardEnd ? (other->edge(e) - 1) * c + 1 : other->edge(e) * c);
    }
}

// Finds the separator under a client point from the two nearest panes and starts a new drag set
// with them, the left or upper one first. The old set is cleared at once, so a miss leaves no
// drag.
bool DockLayout::hitSeparator(int x, int y)
{
    dragSet_.clear();
    std::vector<std::pair<int, DockedPane*>> distances;
    for (DockedPane* pane : docked) {
        int distance = 65536;
        if (!pane->hide) {
            PaneRect r = paneRect(*pane);
            // The largest signed distance past a side: zero or less inside the pane, positive
            // outside. With panes ending at 246 and starting at 251, x = 248 is 2 from one and 3
            // from the other.
            distance = std::max({ r.x0 - x, x - r.x1, r.y0 - y, y - r.y1 });
        }
        distances.emplace_back(distance, pane);
    }
    std::stable_sort(
        distances.begin(), distances.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (distances.size() < 2 || distances[0].first > separator_ || distances[1].first > separator_)
        return false;
    DockedPane* p1 = distances[0].second;
    DockedPane* p2 = distances[1].second;
    auto take = [this](DockedPane* first, DockedPane* second, bool horizontal, float split) {
        // The orientation has to be set before setEdges, which reads it.
        horizontal_ = horizontal;
        split_ = split;
        dragSet_.push_back({ first, 0, 0 });
        dragSet_.push_back({ second, 0, 0 });
        setEdges(dragSet_[0], true);
        setEdges(dragSet_[1], false);
        return true;
    };
    if (near(p1->edge(2), p2->edge(0)))
        return take(p1, p2, false, p1->edge(2));
    if (near(p1->edge(3), p2->edge(1)))
        return take(p1, p2, true, p1->edge(3));
    if (near(p2->edge(2), p1->edge(0)))
        return take(p2, p1, false, p2->edge(2));
    if (near(p2->edge(3), p1->edge(1)))
        return take(p2, p1, true, p2->edge(3));
    return false;
}

// The first side lies left of or above the line, so its right or bottom edge is on the separator;
// the second side is mirrored.
void DockLayout::setEdges(DragEntry& entry, bool firstSide) const
{
    int low = horizontal_ ? 1 : 0; // left or top
    int high = low + 2; // right or bottom
    entry.separatorEdge = firstSide ? high : low;
    entry.farEdge = firstSide ? low : high;
}

// Looks for a visible pane outside the drag set that touches the separator line and begins where
// the current end pane stops. The first match in docked order wins.
DockedPane* DockLayout::findContinuation(const DockedPane* end, int separatorEdge, int backEdge, float at) const
{
    for (DockedPane* pane : docked) {
        if (pane == end || pane->hide)
            continue;
        bool inSet
            = std::any_of(dragSet_.begin(), dragSet_.end(), [pane](const DragEntry& e) { return e.pane == pane; });
        if (!inSet && near(pane->edge(separatorEdge), split_) && near(pane->edge(backEdge), at))
            return pane;
    }
    return nullptr;
}

// Grows the pair from hitSeparator into every pane along the same straight line, in both
// directions. On false the set may hold panes already added; clearing it is left to the caller.
bool DockLayout::collectSeparatorLine()
{
    if (dragSet_.size() < 2)
        return false;
    return extendLine(false) && extendLine(true);
}

// Walks one way along the line, q on the first side and p on the second, adding panes until both
// sides end at the same place. Returns false when one side stops short, because then no straight
// separator can be moved as one.
bool DockLayout::extendLine(bool towardEnd)
{
    // Along a vertical separator the line runs in y, along a horizontal one in x.
    int travelEdge = horizontal_ ? (towardEnd ? 2 : 0) : (towardEnd ? 3 : 1);
    int backEdge = travelEdge >= 2 ? travelEdge - 2 : travelEdge + 2;
    int firstSeparatorEdge = horizontal_ ? 3 : 2;
    int secondSeparatorEdge = horizontal_ ? 1 : 0;
    DockedPane* q = dragSet_[0].pane;
    DockedPane* p = dragSet_[1].pane;
    // Each pass adds a pane not yet in the set, so the number of docked panes bounds the loop.
    for (size_t guard = 0; guard <= docked.size(); ++guard) {
        float d = q->edge(travelEdge);
        float e = p->edge(travelEdge);
        if (near(d, e)) {
            DockedPane* nextQ = findContinuation(q, firstSeparatorEdge, backEdge, d);
            DockedPane* nextP = findContinuation(p, secondSeparatorEdge, backEdge, e);
            // A common end closes the line if either side has no further pane, or if both would
            // continue into another area.
            if (!nextQ || !nextP || (nextQ->area != q->area && nextP->area != p->area))
                return true;
        }
        // Extend the side whose end is reached first going this way.
        bool extendFirst;
        if (near(d, e))
            extendFirst = towardEnd;
        else
            extendFirst = towardEnd ? d < e : d > e;
        // A reference, so that assigning the new pane below advances q or p itself.
        DockedPane*& side = extendFirst ? q : p;
        DockedPane* next = findContinuation(
            side, extendFirst ? firstSeparatorEdge : secondSeparatorEdge, backEdge, side->edge(travelEdge));
        if (!next)
            return false;
        dragSet_.push_back({ next, 0, 0 });
        setEdges(dragSet_.back(), extendFirst);
        side = next;
    }
    return false;
}

// Distances are totals from the press point, because split_ keeps the pressed position while edges
// move. Two panes of one area can be exchanged; a longer line or a line between areas is only
// moved within its limits.
DockLayout::DragResult DockLayout::dragSeparator(int dx, int dy)
{
    if (dragSet_.size() < 2)
        return DragResult::none;
    int span = horizontal_ ? height_ : width_;
    if (span <= 0)
        return DragResult::none;
    float c = float(horizontal_ ? dy : dx) / float(span);
    float target = split_ + c;
    float m = float(minimumSpanPixels) / float(span);
    bool towardStart = c < 0;
    if (dragSet_.size() == 2 && dragSet_[0].pane->area == dragSet_[1].pane->area && c != 0) {
        // The pane being squeezed. At height 480 the minimum m is 0.05: with its far edge at 0.2,
        // a target of 0.24 is in the zone and leaves the edges alone, while 0.19 exchanges.
        const DragEntry& entry = towardStart ? dragSet_[0] : dragSet_[1];
        float f = entry.pane->edge(entry.farEdge);
        bool inZone = towardStart ? target < f + m : target > f - m;
        bool beyond = towardStart ? target < f : target > f;
        if (beyond) {
            // The exchange rebuilds dragSet_, so entry must not be used after this call.
            return exchangeClients(towardStart, exchangeX_, exchangeY_) ? DragResult::exchanged : DragResult::ended;
        }
        if (inZone)
            return DragResult::exchangeZone;
    }
    for (const DragEntry& entry : dragSet_) {
        float far = entry.pane->edge(entry.farEdge);
        // Only panes on the side being squeezed limit the move, and the tightest one decides.
        if (towardStart && far < split_)
            target = std::max(target, far + m);
        if (!towardStart && far > split_)
            target = std::min(target, far - m);
    }
    float delta = target - split_;
    // A pane already below the minimum would push the target back past split_; the separator then
    // stays put instead of moving against the drag.
    if ((towardStart && delta > 0) || (!towardStart && delta < 0))
        delta = 0;
    if (delta == 0)
        return DragResult::none;
    for (const DragEntry& entry : dragSet_)
        entry.pane->edge(entry.separatorEdge) = split_ + delta;
    return DragResult::moved;
}

// Swaps the boxes of two neighbours and picks up the separator at the new start edge of
// dragSet_[1]'s pane, which thus travels with the drag. Toward the start it trades with the pane
// before it, toward the end with the one after it.
bool DockLayout::exchangeClients(bool towardStart, int& pointX, int& pointY)
{
    if (dragSet_.size() < 2)
        return false;
    DockedPane* b = dragSet_[1].pane;
    auto sorted = getSortedAreaClients(dragSet_[0].pane->area);
    auto found = std::find(sorted.begin(), sorted.end(), b);
    if (found == sorted.end())
        return true;
    size_t i = size_t(found - sorted.begin());
    if (!towardStart && i + 1 >= sorted.size())
        return true;
    // Puts the edges back to the pressed position first, so the swap trades the boxes as they were
    // before this drag squeezed them.
    for (const DragEntry& entry : dragSet_)
        entry.pane->edge(entry.separatorEdge) = split_;
    if (!towardStart)
        dragSet_[0].pane = sorted[i + 1];
    std::swap(dragSet_[0].pane->edges, dragSet_[1].pane->edges);
    if (towardStart) {
        PaneRect r = paneRect(*dragSet_[1].pane);
        pointX = horizontal_ ? (r.x0 + r.x1) / 2 : r.x0;
        pointY = horizontal_ ? r.y0 : (r.y0 + r.y1) / 2;
    } else {
        PaneRect r = paneRect(*dragSet_[0].pane);
        pointX = horizontal_ ? (r.x0 + r.x1) / 2 : r.x1;
        pointY = horizontal_ ? r.y1 : (r.y0 + r.y1) / 2;
    }
    // Hit testing at the new point rebuilds the set and split_, so later distances must count from
    // that point. The drag goes on only with a plain pair in one area; a pane that became first in
    // its area has no such partner, and the drag ends.
    bool kept = hitSeparator(pointX, pointY) && collectSeparatorLine() && dragSet_.size() == 2
        && dragSet_[0].pane->area == dragSet_[1].pane->area;
    if (!kept)
        dragSet_.clear();
    return kept;
}

} // namespace Window
