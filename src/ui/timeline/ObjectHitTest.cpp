// Hit tests measure from an object's edges, in frames at the current zoom; section points
// are found among the two boundaries around the frame under the pointer.
#include "ui/timeline/ObjectHitTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "ui/timeline/TimelineView.h"

namespace Component {

// Answers pointer and snapping questions about the timeline by converting between pixels and
// frames through the view. A caller can first find the object near a point, then ask which part of
// it was hit, and separately pull a dragged frame towards nearby targets. The tests share one
// convention: an object's right boundary is end + 1, the frame after its last one, and section
// points are stored as offsets from its start. Nothing is cached, so each answer reflects the
// scene and zoom at the time of the call.
std::shared_ptr<Edit::Object> ObjectHitTest::findObjectAt(int x, int y) const
{
    const auto& scene = view_.scene();
    const int layer = view_.layerAtY(y);
    if (layer < 0 || layer >= scene.layerCount())
        return {};
    // The search spans 8 pixels on each side, so an object can be found from slightly outside its
    // edges. m, the middle of that span, is the frame that distances are measured from.
    const int64_t a = view_.frameAtX(x - 8);
    const int64_t b = view_.frameAtX(x + 8);
    const int64_t m = (a + b) / 2;
    const auto& slot = scene.getLayerSlot(layer);
    std::shared_ptr<Edit::Object> best;
    int64_t bestDistance = 0;
    // The loop stops at the first start beyond b, so it relies on the slot's objects being in
    // frame order. The lower clamp keeps a far negative frame from wrapping when narrowed to int.
    for (size_t i = slot.lowerBoundByEndFrame(static_cast<int>(std::max<int64_t>(a, INT32_MIN)));
         i < slot.objects.size() && slot.objects[i]->start <= b; ++i) {
        const auto& object = slot.objects[i];
        const int64_t d = std::min(std::llabs(object->start - m), std::llabs(object->end - m));
        // The strict comparison gives ties to the earlier object. Between one ending at 100 and
        // one starting at 110, m = 105 picks the first and m = 106 the second.
        if (!best || d < bestDistance) {
            best = object;
            bestDistance = d;
        }
    }
    return best;
}

// For start 100, end 199 and offsets 30 and 60, k = 0, 1, 2, 3 gives 100, 130, 160, 200. Widening
// to 64 bits before adding avoids int overflow.
int64_t ObjectHitTest::pointFrame(const Edit::Object& object, int k)
{
    if (k <= 0)
        return object.start;
    if (k > static_cast<int>(object.middlePoints.size()))
        return int64_t(object.end) + 1;
    return int64_t(object.start) + object.middlePoints[static_cast<size_t>(k - 1)];
}

int ObjectHitTest::findSectionPointAt(const Edit::Object& object, int x) const
{
    const auto& offsets = object.middlePoints;
    if (offsets.empty())
        return -1;
    const int64_t f = view_.frameAtX(x);
    const int count = static_cast<int>(offsets.size());
    // o counts the offsets at or before f, so it is also the number of the boundary on the left;
    // the offsets must be sorted.
    const int o
        = static_cast<int>(std::upper_bound(offsets.begin(), offsets.end(), f - object.start) - offsets.begin());
    int candidate = 1;
    if (o > 0) {
        const int64_t left = pointFrame(object, o);
        const int64_t right = pointFrame(object, o + 1);
        // With points at 130 and 160, f = 150 gives o = 1 and picks point 2, which is 10 frames
        // away rather than 20. The o < count test keeps the object's end from being returned as a
        // section point.
        candidate = (std::llabs(right - f) < std::llabs(left - f) && o < count) ? o + 1 : o;
    }
    const int64_t frame = pointFrame(object, candidate);
    if (frame < view_.frameAtX(x - 8) || frame > view_.frameAtX(x + 8))
        return -1;
    return candidate;
}

Hit ObjectHitTest::getHitPart(const Edit::Object& object, int x) const
{
    const auto& scene = view_.scene();
    // Objects on a locked layer report the body, so neither edges nor section points can be
    // grabbed.
    if (object.layer >= 0 && scene.getLayerSlot(object.layer).layer->lock)
        return {};
    const int s = findSectionPointAt(object, x);
    const int64_t g = x - view_.xOfFrame(object.start);
    const int64_t h = view_.xOfFrame(int64_t(object.end) + 1) - x;
    // g and h are pixel distances inward from the two edges and turn negative outside the object,
    // which still counts as an edge hit.
    if (g < 9 || h < 9) {
        if (s < 0)
            return { g < h ? HitPart::startEdge : HitPart::endEdge, -1 };
        const int64_t p = std::llabs(view_.xOfFrame(pointFrame(object, s)) - x);
        // An edge beats a section point only when strictly nearer; at equal distance the section
        // point wins, which keeps points close to an edge reachable.
        if (g < h && g < p)
            return { HitPart::startEdge, -1 };
        if (g >= h && h < p)
            return { HitPart::endEdge, -1 };
        return { HitPart::sectionPoint, s };
    }
    if (s < 0)
        return {};
    return { HitPart::sectionPoint, s };
}

// The added frame keeps the limit at 1 or more at high zoom, where the division yields 0. A zoom
// of 20000 gives 4 + 1 = 5 frames.
int ObjectHitTest::snapDistance() const { return 80000 / view_.zoom() + 1; }

// One beat spans w / v frames: at 30 frames per second and 120 beats per minute that is 1800 / 120
// = 15. When beats are too dense, w is multiplied by the beats in a bar, so the same formula then
// yields bar lines.
bool ObjectHitTest::tempoGrid(TempoGrid& grid) const
{
    const auto& scene = view_.scene();
    grid.u = double(scene.videoRate) * scene.tempoOffsetTime / std::max(scene.videoScale, 1);
    grid.v = double(scene.videoScale) * scene.tempoBeatPerMinute;
    grid.w = double(scene.videoRate) * 60.0;
    grid.bars = false;
    auto usable = [&] {
        return grid.w > 0 && grid.v > 0
            && view_.xOfFrame(int64_t(std::ceil(grid.w / grid.v + grid.u))) - view_.xOfFrame(int64_t(std::ceil(grid.u)))
            > 5;
    };
    if (usable())
        return true;
    grid.w *= scene.tempoBeatTime;
    grid.bars = true;
    return usable();
}

void ObjectHitTest::snapFrame(int a, int& distance, bool skipSelected, bool useTempoGrid, bool useCursor) const
{
    const auto& scene = view_.scene();
    int64_t g = std::llabs(distance);
    int64_t best = -1;
    bool found = false;
    auto offer = [&](int64_t l) {
        // g shrinks with each accepted target, so later ones must be strictly closer and the first
        // of equals stays. It also narrows the object scan below, and at 0 nothing can improve.
        if (std::llabs(l - a) < g) {
            best = l;
            g = std::llabs(l - a);
            found = true;
        }
    };
    for (int layer = 0; layer <= scene.lastLayer && g > 0; ++layer) {
        const auto& slot = scene.getLayerSlot(layer);
        for (size_t i = slot.lowerBoundByEndFrame(static_cast<int>(a - g));
             i < slot.objects.size() && slot.objects[i]->start <= a + g; ++i) {
            const auto& object = *slot.objects[i];
            if (skipSelected && object.selected)
                continue;
            offer(object.start);
            for (int offset : object.middlePoints)
                offer(int64_t(object.start) + offset);
            offer(int64_t(object.end) + 1);
        }
    }
    TempoGrid grid;
    if (useTempoGrid && view_.tempoGrid && tempoGrid(grid)) {
        // Rounds to the nearest line. With 15 frames per beat and u = 0, frame 40 gives n = 3 and
        // target 45. Lines before frame 0 are not offered.
        const double n = std::round((a - grid.u) * grid.v / grid.w);
        const int64_t c = int64_t(std::ceil(n * grid.w / grid.v + grid.u));
        if (c >= 0)
            offer(c);
    }
    if (useCursor && g > 0)
        offer(scene.cursorFrame);
    if (found)
        distance = static_cast<int>(best - a);
}

int ObjectHitTest::snapped(int frame, bool skipSelected, bool useTempoGrid, bool useCursor) const
{
    const int limit = snapDistance();
    int distance = limit;
    snapFrame(frame, distance, skipSelected, useTempoGrid, useCursor);
    // A distance still equal to the limit means that no target was found.
    return std::abs(distance) < limit ? frame + distance : frame;
}

} // namespace Component
