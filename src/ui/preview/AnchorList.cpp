/*
 * Collects the anchors of one frame: points are taken to clip space, dropped or cut where they lie
 * behind the view, and stored as normalised points of an item. The builders that take an effect by
 * reference find its owner through a cached lookup, call the lower builders and fill the record
 * inside the item that the effect gets back. Those records live in the list, so each pointer
 * handed out ends with clear. The last methods go the other way, from a cursor or pixel offset
 * back to an anchor's local space, using the frame rectangle and the record's matrix.
 */
#include "ui/preview/AnchorList.h"

#include <algorithm>
#include <cmath>

#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"

namespace Preview {

namespace {

using Effect::Float4;
using Effect::Matrix4;

// The clipping value w ÷ z − 1: positive in front. z = 0 has no ratio: it counts as
// behind, with a finite value so that no interpolation divides by infinity.
float depthValue(const Float4& c)
{
    if (c.z == 0)
        return -1.0f;
    // z = 2 with w = 4 gives 1, in front; z = 4 with w = 2 gives −0.5, behind. An overflowing or
    // undefined ratio also counts as behind.
    const float d = c.w / c.z - 1.0f;
    return std::isfinite(d) ? d : -1.0f;
}

Point2 project(const Float4& c) { return { c.x / c.w, c.y / c.w }; }

// Ignores the w passed in, since a w of 1 makes the matrix's translation apply in full.
Float4 withW(const Float4& p) { return { p.x, p.y, p.z, 1.0f }; }

// Vertices whose clip depth is that of the object's origin may be snapped to.
bool atOriginDepth(const Float4& c, const Matrix4& m) { return c.z == m.transform({ 0, 0, 0, 1 }).z; }

bool wantsSnapPoints(uint32_t flags) { return flags & (AnchorItem::flagSnapBuild | AnchorItem::flagSnapCollect); }

} // namespace

AnchorList::AnchorList(OwnerLookup lookup)
    : lookup_(std::move(lookup))
{
}

// Finds an effect by address, walking all layers, objects and effects of the scene. The returned
// function holds a reference to the edit service, which must outlive it.
AnchorList::OwnerLookup AnchorList::currentSceneLookup(Edit::EditService& edit)
{
    return [&edit](const Effect::EffectBase& effect) -> Owner {
        // Fetched on each call, so the lookup follows a change of the current scene.
        auto scene = edit.currentScene();
        if (!scene)
            return {};
        for (int32_t layer = 0; layer < scene->layerCount(); ++layer)
            for (const auto& object : scene->getLayerSlot(layer).objects)
                for (const auto& candidate : object->effects)
                    if (candidate.get() == &effect)
                        return { object, candidate };
        return {};
    };
}

// True means w / z is above 1, so w is not zero and the point can be divided by it.
bool AnchorList::inFront(const Float4& c) { return depthValue(c) > 0; }

// Callers keep the address of the new item while more are appended, so the container must not move
// its elements when it grows.
AnchorItem& AnchorList::append(AnchorItem item) { return items_.emplace_back(std::move(item)); }

// Ends every item and record pointer handed out before. The owner cache must go too: it is keyed
// by address, which a later effect could reuse, and it holds objects alive.
void AnchorList::clear()
{
    items_.clear();
    owners_.clear();
}

// Takes a local point and returns null when it falls behind the view, so callers must test the
// result.
AnchorItem* AnchorList::addPoint3D(std::shared_ptr<Edit::Object> object, std::shared_ptr<Effect::EffectBase> effect,
    int index, const Float4& p, const Matrix4& m, uint32_t flags, int kind)
{
    const Float4 c = m.transform(withW(p));
    if (!inFront(c))
        return nullptr;
    AnchorItem& item
        = append(AnchorItem(kind, std::move(object), std::move(effect), index, flags | AnchorItem::flagTooltip));
    item.points = { project(c) };
    return &item;
}

// Cuts the quad where the depth value crosses zero and keeps the corners in order. With one corner
// behind, three corners and two cuts make five points; with all behind nothing is added and the
// result is null.
AnchorItem* AnchorList::addQuad3D(std::shared_ptr<Edit::Object> object, std::shared_ptr<Effect::EffectBase> effect,
    int index, const Float4 local[4], const Matrix4& m, uint32_t flags)
{
    Float4 q[4];
    float d[4];
    for (int i = 0; i < 4; ++i) {
        q[i] = m.transform(withW(local[i]));
        d[i] = depthValue(q[i]);
    }
    std::vector<Float4> kept;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        if (d[i] <= 0 && d[j] <= 0)
            continue;
        auto cut = [&] {
            // Just one of the two depth values is positive, so the divisor is never zero. Values 1
            // and −0.25 give t = 1 / 1.25 = 0.8, a point four fifths of the way to the next
            // corner. All four components are blended before projection, because dividing by w is
            // not linear.
            const float t = d[i] / (d[i] - d[j]);
            return Float4 { q[i].x - (q[i].x - q[j].x) * t, q[i].y - (q[i].y - q[j].y) * t,
                q[i].z - (q[i].z - q[j].z) * t, q[i].w - (q[i].w - q[j].w) * t };
        };
        if (d[i] > 0) {
            kept.push_back(q[i]);
            if (d[j] <= 0)
                kept.push_back(cut());
        } else {
            kept.push_back(cut());
        }
    }
    if (kept.size() < 3)
        return nullptr;
    AnchorItem& item = append(AnchorItem(
        AnchorItem::kindPolygon, std::move(object), std::move(effect), index, flags | AnchorItem::flagTooltip));
    for (const Float4& c : kept)
        item.points.push_back(project(c));
    // Snap points come from the quad's own corners, never from cuts, which are no real vertices.
    if (wantsSnapPoints(flags))
        for (const Float4& c : q)
            if (inFront(c) && atOriginDepth(c, m))
                item.snapPoints.push_back(project(c));
    return &item;
}

// Expects a and b in clip space already, while r is the local point that the record keeps.
AnchorItem* AnchorList::addLine3D(const Float4& a, const Float4& b, std::shared_ptr<Edit::Object> object,
    std::shared_ptr<Effect::EffectBase> effect, int index, const Float4& r, const Matrix4& m, uint32_t flags)
{
    if (!inFront(a) || !inFront(b) || (a.x == b.x && a.y == b.y))
        return nullptr;
    AnchorItem& item = append(AnchorItem(AnchorItem::kindAxis, std::move(object), std::move(effect), index, flags));
    // The third point lies one clip unit to the right of a, at a's w, as the ruler for scaleAxis:
    // a at x = 2 with w = 4 gives 0.5 for the start and 0.75 for the ruler.
    item.points = { project(a), project(b), { (a.x + 1) / a.w, a.y / a.w } };
    item.context.matrix = m;
    item.context.point = item.context.current = withW(r);
    return &item;
}

// Makes up to four corner handles. The frame matrix takes the corners to the parent's space, where
// the record keeps them, and the parent matrix takes them to clip space.
std::array<AnchorItem*, 4> AnchorList::addFrame3D(std::shared_ptr<Edit::Object> object,
    std::shared_ptr<Effect::EffectBase> effect, int index, float width, float height, const Matrix4& frame,
    const Matrix4& parent, uint32_t flags)
{
    const float hw = width / 2, hh = height / 2;
    const Float4 local[4] = { { -hw, -hh, 0, 1 }, { hw, -hh, 0, 1 }, { hw, hh, 0, 1 }, { -hw, hh, 0, 1 } };
    Float4 corners[4], clip[4];
    for (int k = 0; k < 4; ++k) {
        corners[k] = withW(frame.transform(local[k]));
        clip[k] = parent.transform(corners[k]);
    }
    // Each value contains flagCorner and flagTooltip; the lower bits differ by corner, so this
    // order must stay in step with the corners above.
    const uint32_t cornerFlags[4] = { 0x2080a0, 0x2080c0, 0x208120, 0x208140 };
    std::array<AnchorItem*, 4> made {};
    for (int k = 0; k < 4; ++k) {
        // The neighbours are the previous and next corner, 3 and 1 for corner 0. A handle needs
        // both in front: with corner 0 behind, only corner 2 gets one and the other entries stay
        // null.
        AnchorItem* item
            = addEdge3D(object, effect, index, clip[k], clip[(k + 3) % 4], clip[(k + 1) % 4], flags | cornerFlags[k]);
        if (!item)
            continue;
        // What a drag of the corner needs: the corner and the one that stays where it is.
        item->context.matrix = item->context.parentMatrix = parent;
        item->context.point = item->context.current = corners[k];
        item->context.fixedCorner = corners[(k + 2) % 4];
        made[k] = item;
    }
    return made;
}

AnchorItem* AnchorList::addEdge3D(std::shared_ptr<Edit::Object> object, std::shared_ptr<Effect::EffectBase> effect,
    int index, const Float4& corner, const Float4& before, const Float4& after, uint32_t flags)
{
    if (!inFront(corner) || !inFront(before) || !inFront(after))
        return nullptr;
    // Without a distance to a neighbour the handle has no edge to follow; a frame of width 0
    // therefore gets no handles.
    if ((corner.x == before.x && corner.y == before.y) || (corner.x == after.x && corner.y == after.y))
        return nullptr;
    AnchorItem& item = append(AnchorItem(AnchorItem::kindCorner, std::move(object), std::move(effect), index, flags));
    // spreadCorner and the hit test take the first point as the corner, so the order matters.
    item.points = { project(corner), project(before), project(after) };
    return &item;
}

// Splits the line at points behind the view instead of cutting it there. Of six points with the
// third behind, two lines remain, of two and three points; a single point between gaps is dropped.
void AnchorList::addPolyline(
    const Edit::Object* owner, const std::vector<Float4>& clipPoints, const std::optional<std::array<float, 4>>& colour)
{
    std::vector<Point2> run;
    auto flush = [&] {
        if (run.size() >= 2) {
            AnchorItem& item = append(AnchorItem(
                colour ? AnchorItem::kindColouredLine : AnchorItem::kindLine, nullptr, nullptr, 0, 0, owner));
            if (colour)
                item.colour = *colour;
            item.points = std::move(run);
        }
        // A moved-from vector has no defined content, so it is emptied before the next run.
        run.clear();
    };
    for (const Float4& c : clipPoints) {
        if (inFront(c))
            run.push_back(project(c));
        else
            flush();
    }
    // The last run has no point behind it to end it.
    flush();
}

AnchorItem* AnchorList::addPointWithRange(
    const Edit::Object* owner, const Float4& c, const std::optional<std::array<float, 4>>& colour)
{
    if (!inFront(c))
        return nullptr;
    AnchorItem& item = append(
        AnchorItem(colour ? AnchorItem::kindColouredPoint : AnchorItem::kindCross, nullptr, nullptr, 0, 0, owner));
    if (colour)
        item.colour = *colour;
    item.points = { project(c) };
    return &item;
}

AnchorItem* AnchorList::addPoint12(const Edit::Object* owner, const Float4& c)
{
    if (!inFront(c))
        return nullptr;
    AnchorItem& item = append(AnchorItem(AnchorItem::kindDot, nullptr, nullptr, 0, 0, owner));
    item.points = { project(c) };
    return &item;
}

AnchorItem* AnchorList::addMarkerItem(
    std::shared_ptr<Edit::Object> object, std::shared_ptr<Effect::EffectBase> effect, int index, int image)
{
    // The flags are flagTooltip, flagMarker and flagClick together. No depth test applies, so the
    // result is never null and addMarker uses it untested.
    AnchorItem& item = append(AnchorItem(AnchorItem::kindMarker, std::move(object), std::move(effect), index, 0x68000));
    item.image = image;
    item.points = { { 0, 0 }, { 32, 32 } };
    return &item;
}

// Takes normalised points as they are, without projection or depth test, and leaves the owner
// null.
void AnchorList::addGridLine(Point2 a, Point2 b)
{
    AnchorItem& item = append(AnchorItem(AnchorItem::kindGrid, nullptr, nullptr, 0, AnchorItem::flagSnapCollect));
    item.points = { a, b };
}

// The render pipeline's builders: the effects name only themselves; the object comes
// from the lookup, and the effect's own record of the anchor rides in the item's context.

AnchorList::Owner AnchorList::ownerOf(const Effect::EffectBase& effect)
{
    auto found = owners_.find(&effect);
    if (found != owners_.end())
        return found->second;
    // Misses are cached as well: an effect not found stays without an owner until clear. The cache
    // saves a scene search for each further anchor of the same effect.
    Owner owner = lookup_ ? lookup_(effect) : Owner {};
    owners_.emplace(&effect, owner);
    return owner;
}

// Fills the effect's record and passes null through, so builders can hand on a dropped anchor
// untested. Only the effect's address is kept, so the effect must outlive the record.
Anchor::AnchorItem* AnchorList::withContext(AnchorItem* item, const Effect::EffectBase& effect, int index,
    uint32_t flags, const Float4& point, const Matrix4& matrix)
{
    if (!item)
        return nullptr;
    item->context.effect = &effect;
    item->context.index = index;
    // These are the caller's flags without those a builder adds to the item; screenPointsOf
    // compares this value.
    item->context.flags = flags;
    item->context.matrix = item->context.parentMatrix = matrix;
    item->context.point = item->context.current = withW(point);
    return &item->context;
}

Anchor::AnchorItem* AnchorList::addPoint(PointKind kind, const Effect::EffectBase& effect, int index,
    const Float4& point, const Matrix4& matrix, uint32_t flags, const char* styleColour)
{
    // For coloured and small points the item holds only a raw owner pointer; the cached owner
    // keeps that object alive until clear.
    const Owner owner = ownerOf(effect);
    AnchorItem* item = nullptr;
    switch (kind) {
    case PointKind::object:
        item = addPoint3D(owner.object, owner.effect, index, point, matrix, flags, AnchorItem::kindPoint);
        break;
    case PointKind::filter:
        item = addPoint3D(owner.object, owner.effect, index, point, matrix, flags, AnchorItem::kindSmallCircle);
        break;
    case PointKind::point3D:
        item = addPoint3D(owner.object, owner.effect, index, point, matrix, flags, AnchorItem::kindMove);
        break;
    // The style name is only tested for null: with one the point becomes kindColouredPoint,
    // otherwise kindCross.
    case PointKind::coloured:
        // A style colour is drawn with the view's brush of that name; the item keeps no colour.
        item = addPointWithRange(owner.object.get(), matrix.transform(withW(point)),
            styleColour ? std::optional<std::array<float, 4>>(std::array<float, 4> {}) : std::nullopt);
        break;
    case PointKind::small:
        item = addPoint12(owner.object.get(), matrix.transform(withW(point)));
        break;
    }
    return withContext(item, effect, index, flags, point, matrix);
}

Anchor::AnchorItem* AnchorList::addLine(const Effect::EffectBase& effect, int index, const Float4& a, const Float4& b,
    const Matrix4& matrix, uint32_t flags)
{
    const Owner owner = ownerOf(effect);
    // The local start a becomes the record's point; b only gives the direction and length of the
    // handle.
    AnchorItem* item = addLine3D(
        matrix.transform(withW(a)), matrix.transform(withW(b)), owner.object, owner.effect, index, a, matrix, flags);
    return withContext(item, effect, index, flags, a, matrix);
}

Anchor::AnchorItem* AnchorList::addQuad(
    const Effect::EffectBase& effect, int index, const Float4 corners[4], const Matrix4& matrix, uint32_t flags)
{
    const Owner owner = ownerOf(effect);
    AnchorItem* item = addQuad3D(owner.object, owner.effect, index, corners, matrix, flags);
    // The record's point is the local origin rather than a corner, so cursorToLocal measures from
    // there.
    return withContext(item, effect, index, flags, { 0, 0, 0, 1 }, matrix);
}

std::array<Anchor::AnchorItem*, 4> AnchorList::addSizeFrame(const Effect::EffectBase& effect, int index, float width,
    float height, const Matrix4& frame, const Matrix4& parent, uint32_t flags)
{
    const Owner owner = ownerOf(effect);
    const std::array<AnchorItem*, 4> corners
        = addFrame3D(owner.object, owner.effect, index, width, height, frame, parent, flags);
    std::array<Anchor::AnchorItem*, 4> records {};
    for (size_t k = 0; k < corners.size(); ++k) {
        if (!corners[k])
            continue;
        // withContext would overwrite the corner's own point with one shared by all four. The
        // records carry equal effect, index and flags, so only their points and addresses tell the
        // corners apart.
        Anchor::AnchorItem& record = corners[k]->context;
        record.effect = &effect;
        record.index = index;
        record.flags = flags;
        records[k] = &record;
    }
    return records;
}

void AnchorList::addPolyline(const Effect::EffectBase& effect, const std::vector<Float4>& clipPoints)
{
    addPolyline(ownerOf(effect).object.get(), clipPoints);
}

Anchor::AnchorItem* AnchorList::addMarker(const Effect::EffectBase& effect, int index, int value)
{
    const Owner owner = ownerOf(effect);
    AnchorItem* item = addMarkerItem(owner.object, owner.effect, index, value);
    item->value = value;
    item->context.effect = &effect;
    item->context.index = index;
    // Unlike the other records, this one takes the item's full flags, as the caller passes none.
    item->context.flags = item->flags;
    return &item->context;
}

Anchor::AnchorItem* AnchorList::addCamera(const Effect::EffectBase& effect, int index, uint32_t flags)
{
    // No shape: the preview hands it every right-button drag on the picture.
    const Owner owner = ownerOf(effect);
    AnchorItem& item = append(AnchorItem(AnchorItem::kindCamera, owner.object, owner.effect, index, flags));
    item.context.effect = &effect;
    item.context.index = index;
    item.context.flags = flags;
    return &item.context;
}

// Maps a local point to view pixels without testing whether it is in front. In an 800 by 600 frame
// at the origin, clip (1, 1) with w = 2 lands on (600, 150); w = 0 gives the frame's centre.
Point2 AnchorList::toScreen(const FrameRect& frame, const Float4& p, const Matrix4& m)
{
    const Float4 c = m.transform(withW(p));
    const float hw = std::max(1.0f, frame.right - frame.left) / 2;
    const float hh = std::max(1.0f, frame.bottom - frame.top) / 2;
    if (c.w == 0)
        return { (frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2 };
    return { (frame.left + frame.right) / 2 + c.x / c.w * hw, (frame.top + frame.bottom) / 2 - c.y / c.w * hh };
}

// Shifts the point by pixels while its clip z and w stay the same, then takes it back through the
// inverse, so the matrix must be invertible. At width 800 and w = 2, dx = 40 adds 40·2·2 / 800 =
// 0.2 to clip x, which is 0.1 after the division by w: 40 of the 400 pixels in half a frame.
Float4 AnchorList::screenOffsetToLocal(const FrameRect& frame, const Float4& p, const Matrix4& m, float dx, float dy)
{
    Float4 c = m.transform(p);
    const float t = std::max(std::fabs(c.w), 1.0f);
    c.x += dx * 2 * t / std::max(1.0f, frame.right - frame.left);
    c.y -= dy * 2 * t / std::max(1.0f, frame.bottom - frame.top);
    return m.inverse().transform(c);
}

Float4 AnchorList::cursorToLocal(const Anchor::AnchorItem& anchor, float cursorX, float cursorY) const
{
    // The event's cursor is where the anchor's built point should now appear.
    const Point2 base = toScreen(frame_, anchor.point, anchor.matrix);
    // Starts from the built point, not the current one, so repeated drag steps do not add up.
    return screenOffsetToLocal(frame_, withW(anchor.point), anchor.matrix, cursorX - base.x, cursorY - base.y);
}

std::vector<AnchorList::SnapPoint> AnchorList::screenPointsOf(const Anchor::AnchorItem& anchor) const
{
    std::vector<SnapPoint> points;
    // Matches by effect, index and flags instead of by address, so a record copied from an earlier
    // list still finds its points. They are in normalised units, and only anchors built with a
    // snap flag have them.
    for (const AnchorItem& item : items_)
        if (item.context.effect == anchor.effect && item.context.index == anchor.index
            && item.context.flags == anchor.flags)
            for (const Point2& p : item.snapPoints)
                points.push_back({ item.owner, p.x, p.y });
    return points;
}

} // namespace Preview
