// Collection of anchors for one frame, the section-point rules, the trajectory and
// the dispatch of anchor events shared by every anchor-bearing effect.
#include "effect/anchor/AnchorEffectBase.h"

#include <algorithm>
#include <cmath>

#include "effect/context/VideoContext.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/movement/MovementBase.h"
#include "foundation/Exception.h"
#include "foundation/InstalledHook.h"

namespace Effect {

namespace {
System::InstalledHook<AnchorEffectBase::EditSettingsSource>& settingsHook()
{
    // A local static is built on first use, so a source can be installed even while other files
    // are still initialising their globals.
    static System::InstalledHook<AnchorEffectBase::EditSettingsSource> hook;
    return hook;
}
// positionItems() returns a reference, so its empty answer must be an object that outlives the
// call.
const std::vector<EffectItemNumber*> noItems;
} // namespace

void AnchorEffectBase::setEditSettingsSource(EditSettingsSource source) { settingsHook().install(std::move(source)); }

AnchorEffectBase::EditSettings AnchorEffectBase::editSettings()
{
    // The source is copied out of the hook before it is called; with none installed, default
    // settings are returned.
    const EditSettingsSource source = settingsHook().current();
    return source ? source() : EditSettings {};
}

Anchor::AnchorItem* AnchorEffectBase::addPointAnchor(Anchor::AnchorSink& list, const EffectBase& effect, int index,
    const Float4& point, const Matrix4& matrix, uint32_t flags)
{
    const auto kind = isFilter(effect) ? Anchor::AnchorSink::PointKind::filter : Anchor::AnchorSink::PointKind::object;
    return list.addPoint(kind, effect, index, point, matrix, flags);
}

void AnchorEffectBase::setCurrentAnchor(VideoContext&, EffectBase&, int, uint32_t)
{
    throw System::Exception("Effect::AnchorEffectBase::setCurrentAnchor", "not implement.");
}

void AnchorEffectBase::setSectionAnchor(VideoContext&, EffectBase&, int, uint32_t)
{
    throw System::Exception("Effect::AnchorEffectBase::setSectionAnchor", "not implement.");
}

// The centre carries currentFrameIndex rather than a point number, so the section-point branches
// of handleAnchorEvent() pass it over. A filter's centre differs in its kind and its label.
void AnchorEffectBase::addCenterAnchor(
    Anchor::AnchorSink& list, const EffectBase& effect, const Float4& point, const Matrix4& matrix)
{
    if (isFilter(effect))
        list.addPoint(Anchor::AnchorSink::PointKind::coloured, effect, Anchor::AnchorItem::currentFrameIndex, point,
            matrix, 0, "Anchor");
    else
        list.addPoint(
            Anchor::AnchorSink::PointKind::object, effect, Anchor::AnchorItem::currentFrameIndex, point, matrix, 0);
}

const std::vector<EffectItemNumber*>& AnchorEffectBase::positionItems() const
{
    // An effect without a position group yields an empty list, which spares the loops in this
    // class a null check.
    return positionGroup ? positionGroup->members : noItems;
}

void AnchorEffectBase::collectAnchors(EffectBase& effect, RenderContext& renderContext, int width, int height)
{
    VideoContext& context = VideoContext::of(renderContext);
    if (!context.anchorList || effect.displayLock || context.layerLocked || !context.objectEffects)
        return;
    const auto& effects = *context.objectEffects;
    // Compared by address: the effect has to be one of the entries in the object's own chain, not
    // merely an equal one. A filter needs a focus object besides.
    const bool owned = std::any_of(effects.begin(), effects.end(), [&](const auto& e) { return e.get() == &effect; });
    if (!owned || (isFilter(effect) && !context.focusObject))
        return;
    // Building moves the context through other frames; the caller's frame comes back after.
    const double savedTime = context.time;
    const SectionPosition savedPosition = context.position;
    const float offset[3] = { context.positionOffsetX, context.positionOffsetY, context.positionOffsetZ };
    buildAnchors(context, effect, width, height);
    context.time = savedTime;
    // The frame is not saved but derived from the time again: a saved time of 41.7 gives frame 41.
    context.frame = static_cast<int>(std::trunc(savedTime));
    context.position = savedPosition;
    context.positionOffsetX = offset[0];
    context.positionOffsetY = offset[1];
    context.positionOffsetZ = offset[2];
}

// The result says whether the kind of event is known, not whether anything happened: a selection
// without an anchor, or one whose callback is not set, still returns true.
bool AnchorEffectBase::handleAnchorEvent(Anchor::AnchorEvent& event)
{
    switch (event.kind) {
    case Anchor::AnchorEvent::kindDrag:
        onAnchorDrag(event);
        return true;
    case Anchor::AnchorEvent::kindSelect:
        if (!event.anchor)
            return true;
        // The clipping marker is sorted out first because its index is not a section point and
        // must not be turned into a frame.
        if (event.anchor->index == Anchor::AnchorItem::clippingMarkerIndex) {
            if (event.toggleClippingView)
                event.toggleClippingView();
        } else if (event.anchor->index < Anchor::AnchorItem::currentFrameIndex && event.object && event.showSectionAt) {
            // pointFrame() reads nothing but the object from a context, so an otherwise empty one
            // is enough.
            VideoContext probe;
            probe.object = event.object;
            event.showSectionAt(pointFrame(probe, event.anchor->index));
        }
        return true;
    case Anchor::AnchorEvent::kindSectionClick:
        // Stricter than a selection: the anchor must also carry flagSection, so clicking a point
        // without it leaves the cursor where it is.
        if (event.anchor && event.anchor->index < Anchor::AnchorItem::currentFrameIndex
            && (event.anchor->flags & Anchor::AnchorItem::flagSection) && event.object && event.moveCursorTo) {
            VideoContext probe;
            probe.object = event.object;
            event.moveCursorTo(pointFrame(probe, event.anchor->index));
        }
        return true;
    case Anchor::AnchorEvent::kindCommand:
        onAnchorCommand(event);
        return true;
    default:
        return false;
    }
}

// One item with two or more values is enough; a single value is constant over the object.
bool AnchorEffectBase::isMoving() const
{
    const auto& items = positionItems();
    return std::any_of(
        items.begin(), items.end(), [](const EffectItemNumber* item) { return item->values.size() >= 2; });
}

// Finds which of the item's values belongs to a section point. For three sections the points are 0
// to 3: an item with four values maps point 2 to index 2, one with two values maps point 3 to
// index 1 and has nothing for point 2. A single value serves all points as index 0. On false,
// index is left untouched.
bool AnchorEffectBase::pointValueIndex(const EffectItemNumber& item, int point, int sectionCount, int& index)
{
    const int count = static_cast<int>(item.values.size());
    if (count < 2 || point <= 0) {
        index = 0;
        return true;
    }
    if (count == sectionCount + 1) {
        index = point;
        return true;
    }
    if (point >= sectionCount) {
        index = count - 1;
        return true;
    }
    // The item keeps only its end values: it has none at a middle point.
    return false;
}

// Fills one index per position item, in the order of positionItems(). If an item has no value at
// the point it stops there, so indices is incomplete after such a false result and must not be
// used.
bool AnchorEffectBase::sectionPointIndices(int point, int sectionCount, std::vector<int>& indices) const
{
    indices.clear();
    for (const EffectItemNumber* item : positionItems()) {
        int index = 0;
        if (!pointValueIndex(*item, point, sectionCount, index))
            return false;
        indices.push_back(index);
    }
    return isPointUsed(indices);
}

bool AnchorEffectBase::isPointUsed(const std::vector<int>& indices) const
{
    // A static item's single value says nothing about a point, so only the items that
    // hold values per point decide (all of them when none does): a point whose value
    // no moving item shows gets no anchor.
    const auto& items = positionItems();
    // With X holding several values and Y a single one, X alone is asked; when both are static,
    // both are.
    const bool anyMoving = isMoving();
    for (size_t i = 0; i < items.size() && i < indices.size(); ++i) {
        const EffectItemNumber& item = *items[i];
        if (anyMoving && item.values.size() < 2)
            continue;
        // One item that shows the value is enough. An item without a movement has nothing that
        // could pass over its value, so it counts as used.
        if (!item.movement || item.movement->isPointValueUsed(item, indices[i]))
            return true;
    }
    return false;
}

// Middle points are stored as offsets from the start. With start 100, offsets 20 and 50 and end
// 180, points 0 to 3 give frames 100, 120, 150 and 180. Numbers outside that range land on the
// start or the end. The context must have an object.
int AnchorEffectBase::pointFrame(const VideoContext& context, int point)
{
    const ObjectFrames& object = *context.object;
    if (point <= 0)
        return object.start;
    if (point <= static_cast<int>(object.middlePoints.size()))
        return object.start + object.middlePoints[point - 1];
    return object.end;
}

void AnchorEffectBase::addTrajectory(VideoContext& context, EffectBase& effect)
{
    const auto& items = positionItems();
    if (!context.object || !context.anchorList)
        return;
    bool moving = false;
    bool keepsMiddle = false;
    for (const EffectItemNumber* item : items) {
        // One item that cannot be drawn cancels the whole path, since a position needs all its
        // items.
        if (item->movement && !item->movement->canDrawTrajectory(*item))
            return;
        if (item->values.size() >= 2) {
            moving = true;
            // A single moving item that follows the middle points is enough to sample by sections.
            if (!(item->flags & EffectItemNumber::flagIgnoreMiddlePoints))
                keepsMiddle = true;
        }
    }
    if (!moving)
        return;
    const ObjectFrames& object = *context.object;
    // When all moving items ignore the middle points, the number of sections says nothing about
    // the shape, so a fixed division is used.
    const int divisions = keepsMiddle ? object.sectionCount() : 2;
    const int samples = 32 * divisions;
    // With two divisions and an object from frame 0 to 128 there are 64 samples, 2 frames apart.
    // Samples may fall between frames, hence the double.
    const double step = static_cast<double>(object.end - object.start) / samples;
    // Read once, before the loop, so that all samples of a path follow the same setting. When on,
    // one sample in four is marked: 64 steps give 17 marks, both ends included.
    const bool markPoints = editSettings().displayObjectMovePoint;
    std::vector<Float4> path;
    size_t nextMiddle = 0;
    for (int j = 0; j <= samples; ++j) {
        // Computed from the index rather than by adding up, so rounding errors do not build up
        // towards the end.
        const double f = object.start + j * step;
        const Float4 p = getAnchorPoint(context, f);
        path.push_back(p);
        // The builders take local points (w = 1): the sample goes as the same point divided
        // by its w, which projects and tests against the near plane as it does.
        if (markPoints && j % 4 == 0 && p.w != 0)
            context.anchorList->addPoint(Anchor::AnchorSink::PointKind::small, effect,
                Anchor::AnchorItem::currentFrameIndex, { p.x / p.w, p.y / p.w, p.z / p.w, 1 }, Matrix4::identity(), 0);
        // The path passes through every middle point: one is taken per step, in order.
        if (nextMiddle < object.middlePoints.size() && object.start + object.middlePoints[nextMiddle] <= f + step) {
            // Evaluated at the exact frame, so the bend is not cut off between samples. With a
            // step of 2, a middle point at 33 goes in after the sample at 32 and before the one at
            // 34, which keeps the path in time order.
            path.push_back(getAnchorPoint(context, object.start + object.middlePoints[nextMiddle]));
            ++nextMiddle;
        }
    }
    context.anchorList->addPolyline(effect, path);
}

// The reverse of pointFrame(): with start 100 and offsets 20 and 50, frame 150 gives point 2. The
// context must have an object.
int AnchorEffectBase::currentPointIndex(const VideoContext& context)
{
    const ObjectFrames& object = *context.object;
    // Tested before the start, so an object whose start and end are the same frame reports its
    // last point.
    if (context.frame == object.end)
        return object.sectionCount();
    if (context.frame == object.start)
        return 0;
    for (size_t i = 0; i < object.middlePoints.size(); ++i)
        if (context.frame == object.start + object.middlePoints[i])
            return static_cast<int>(i) + 1;
    // The frame lies on no section point, for example 130 with the points at 120 and 150; the
    // caller gets the index that stands for the current frame.
    return Anchor::AnchorItem::currentFrameIndex;
}

bool AnchorEffectBase::isFilter(const EffectBase& effect) { return effect.type == EffectBase::typeFilter; }

} // namespace Effect
