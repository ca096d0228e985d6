// Anchors of effects that place a whole object: where they are built, and how drags,
// resizes, snapping and keypad commands turn into edits of the position, zoom and
// rotation items.
#include "effect/anchor/MoveEffect.h"

#include <algorithm>
#include <cmath>

#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementBase.h"
#include "effect/movement/MovementList.h"

namespace Effect {

namespace {
// Puts an object's handles over the preview and turns drags and keypad commands on them into edits
// of its position, size and rotation items. A build goes from the current frame's handles to those
// of the selected section and, when the position moves, to one handle per section point and the
// trajectory. Each handle stores the matrices and points that the drag code later reads back, so
// what is written while building decides what a drag edits. buildAnchors must run first, because
// it refreshes the centre setting and the image size that the later steps take from members.
constexpr uint32_t flags3D = Anchor::AnchorItem::flag3D | Anchor::AnchorItem::flagSnap;

// Starts at (−w/2, h/2), whereas the sink's addSizeFrame starts at (−w/2, −h/2), so corner numbers
// of the two must not be mixed. For 100 × 50, k = 0 gives (−50, 25). k must be 0 to 3.
Float4 localCorner(int k, float width, float height)
{
    // (−w/2, h/2), (−w/2, −h/2), (w/2, −h/2), (w/2, h/2)
    const float w = width / 2, h = height / 2;
    const Float4 corners[4] = { { -w, h, 0, 1 }, { -w, -h, 0, 1 }, { w, -h, 0, 1 }, { w, h, 0, 1 } };
    return corners[k];
}

float length2(float x, float y) { return std::sqrt(x * x + y * y); }

// An object an effect drew itself, or one without an image to take a size from, has no
// size frame: its anchors are points.
bool drawnByEffect(const VideoContext& context) { return context.drawnByEffect || context.sizeless; }
} // namespace

// Reads the context as it stands, so the context has to be at the wanted frame before the call.
// Points are multiplied from the left, so object * camera applies the object's own placement first
// and the camera second. The centre is zeroed before the first matrix is made, which keeps all the
// matrices consistent with the view.
MoveEffect::Placement MoveEffect::place(VideoContext& context) const
{
    Placement placement;
    placement.view = context.getOutputView();
    if (displayCenter)
        placement.view.cx = placement.view.cy = placement.view.cz = 0;
    const Matrix4 camera = context.getObjectMatrixWithCamera(placement.view);
    placement.object = context.getObjectMatrix(placement.view);
    placement.local = placement.object * camera;
    placement.parent = context.getObjectMatrixWithParents(placement.view);
    placement.position = { placement.view.x, placement.view.y, placement.view.z, 1 };
    return placement;
}

void MoveEffect::buildAnchors(VideoContext& context, EffectBase& effect, int width, int height)
{
    displayCenter = editSettings().displayObjectCenterAnchor;
    buildWidth = static_cast<float>(width);
    buildHeight = static_cast<float>(height);
    uint32_t currentFlags = Anchor::AnchorItem::flagCurrent;
    uint32_t sectionFlags = Anchor::AnchorItem::flagSection;
    // The current handle also gets the snap bit, the section points only the 3D bit. In snap()
    // that bit selects the snap points of all selected objects as sources instead of the handle's
    // own points; without the 3D bit a drag doesn't snap at all.
    if (!context.cameraParent && (!context.insideGroup || context.group3D)) {
        currentFlags |= flags3D;
        sectionFlags |= Anchor::AnchorItem::flag3D;
    }
    if (context.clippingObject && context.showClippingMarker)
        context.anchorList->addMarker(effect, Anchor::AnchorItem::clippingMarkerIndex, context.clippingView ? 3 : 4);
    // Has to come before the section handles, since those move the context to other frames and
    // place() would then no longer describe the caller's frame.
    addCurrentAnchor(context, effect, currentFlags, width, height);
    if (!context.focusObject || !context.settingObject || !context.object)
        return;
    addSelectedSectionAnchor(context, effect, context.settingSection, width, height);
    if (!isMoving())
        return;
    const int sectionCount = context.object->sectionCount();
    // The bound is inclusive because n sections have n + 1 points: two sections give points 0, 1
    // and 2.
    for (int i = 0; i <= sectionCount; ++i) {
        // Each point moves the context; the next starts from the caller's frame again.
        setSectionAnchor(context, effect, i, sectionFlags);
    }
    addTrajectory(context, effect);
}

void MoveEffect::addCurrentAnchor(VideoContext& context, EffectBase& effect, uint32_t flags, int width, int height)
{
    const Placement placement = place(context);
    const bool moving = isMoving();
    // Full strength is kept for a focused object that stands still. Once the position moves, the
    // section points get handles of their own and this one is dimmed.
    if (!(context.focusObject && !moving))
        flags |= Anchor::AnchorItem::flagDimmed;
    Anchor::AnchorSink& list = *context.anchorList;
    const int index = Anchor::AnchorItem::currentFrameIndex;
    if (drawnByEffect(context) || (displayCenter && !context.divided)) {
        if (Anchor::AnchorItem* anchor
            = addPointAnchor(list, effect, index, placement.position, placement.parent, flags)) {
            anchor->matrix = anchor->parentMatrix = placement.parent;
            anchor->point = anchor->current = placement.position;
        }
    } else {
        addFrame(context, effect, index, flags, placement, static_cast<float>(width), static_cast<float>(height));
    }
    // The centre point takes over the 3D and snap bits alone. Dimming is decided anew from the
    // focus, so a focused moving object has a dimmed frame but an undimmed centre.
    uint32_t centreFlags = flags & flags3D;
    if (!context.focusObject)
        centreFlags |= Anchor::AnchorItem::flagDimmed;
    if (Anchor::AnchorItem* centre = list.addPoint(
            Anchor::AnchorSink::PointKind::point3D, effect, index, placement.position, placement.parent, centreFlags)) {
        centre->matrix = centre->parentMatrix = placement.parent;
        centre->point = centre->current = placement.position;
    }
    if (!context.focusObject)
        return;
    Float4 origin;
    Matrix4 groupMatrix;
    if (context.insideGroup && context.getGroupOrigin(origin, groupMatrix))
        list.addPoint(Anchor::AnchorSink::PointKind::coloured, effect, index, origin, groupMatrix, 0, "CenterGroup");
    if (context.cameraParent)
        context.setCameraFocusPosition(placement.position);
}

Anchor::AnchorItem* MoveEffect::addFrame(VideoContext& context, EffectBase& effect, int index, uint32_t flags,
    const Placement& placement, float width, float height)
{
    Float4 corners[4];
    Matrix4 matrix = placement.local;
    if (context.divided) {
        // Axis-aligned around the object's origin as placed, ignoring its own rotation
        // and scale: parent-space corners drawn through the camera matrix.
        const Float4 origin = placement.object.transform({ 0, 0, 0, 1 });
        for (int k = 0; k < 4; ++k) {
            const Float4 c = localCorner(k, width, height);
            corners[k] = { origin.x + c.x, origin.y + c.y, origin.z, 1 };
        }
        // Since local is object * camera, the inverse cancels the object part and leaves the
        // camera, which matches corners already given in parent space. With the origin at (100,
        // 50) and an image of 40 × 20, the first corner is (80, 60).
        matrix = placement.object.inverse() * placement.local;
    } else {
        for (int k = 0; k < 4; ++k)
            corners[k] = localCorner(k, width, height);
    }
    Anchor::AnchorItem* anchor = context.anchorList->addQuad(effect, index, corners, matrix, flags);
    if (anchor) {
        // The stored point is the object's position, not a corner, so that a drag yields position
        // deltas. The two matrices differ here, while point handles use the parent matrix for
        // both.
        anchor->matrix = matrix;
        anchor->parentMatrix = placement.parent;
        anchor->point = anchor->current = placement.position;
    }
    return anchor;
}

// Picks the item a size handle edits. For an output effect this is the サイズ number of the object's
// first effect, provided that is an input effect and the number has no movement; an animated one
// is passed over. Otherwise it is zoomItem, which may be null, so callers have to check.
EffectItemNumber* MoveEffect::sizeItem(const VideoContext& context) const
{
    if (type == typeOutput && context.objectEffects && !context.objectEffects->empty()) {
        const EffectBase& input = *context.objectEffects->front();
        if (input.type == typeInput)
            for (EffectItem* item : input.items)
                if (item->type == EffectItem::typeNumber && item->name == L"サイズ") {
                    auto& number = item->to<EffectItemNumber>();
                    if (number.movement == MovementList::noMove())
                        return &number;
                }
    }
    return zoomItem;
}

bool MoveEffect::sizeFrameAllowed(const VideoContext& context, const EffectItemNumber* size) const
{
    if (displayCenter || drawnByEffect(context) || context.divided)
        return false;
    // A missing size item or a missing movement counts as editable. One movement that can't be
    // edited at points is enough to limit the frame to the object's first and last frame: with
    // start 0 and end 99, frame 50 is refused.
    bool editable = !size || !size->movement || size->movement->editableAtPoints;
    for (const EffectItemNumber* item : positionItems())
        if (item->movement && !item->movement->editableAtPoints)
            editable = false;
    if (editable)
        return true;
    return context.object && (context.frame == context.object->start || context.frame == context.object->end);
}

// Moves the context to the point's frame and leaves it there; on false the context hasn't been
// touched. The position is then overwritten with the items' stored values, so the handle sits on
// the value a drag will edit. An effect without a Z item keeps the view's z.
bool MoveEffect::placeAtSectionPoint(VideoContext& context, int pointIndex, Placement& placement) const
{
    std::vector<int> indices;
    if (!context.object || !sectionPointIndices(pointIndex, context.object->sectionCount(), indices))
        return false;
    context.updateObjectTime(pointFrame(context, pointIndex));
    placement = place(context);
    const auto& items = positionItems();
    float* coordinates[3] = { &placement.position.x, &placement.position.y, &placement.position.z };
    const float offsets[3] = { context.positionOffsetX, context.positionOffsetY, context.positionOffsetZ };
    // The context's offset is added for display and taken off again in resize(). A stored X of 100
    // with an offset of 5 puts the handle at 105.
    for (size_t i = 0; i < items.size() && i < 3; ++i)
        *coordinates[i] = static_cast<float>(items[i]->valueAt(indices[i])) + offsets[i];
    return true;
}

void MoveEffect::addSelectedSectionAnchor(
    VideoContext& context, EffectBase& effect, int pointIndex, int width, int height)
{
    Placement placement;
    if (!placeAtSectionPoint(context, pointIndex, placement))
        return;
    const float offsets[3] = { context.positionOffsetX, context.positionOffsetY, context.positionOffsetZ };
    const Float4 p = placement.position;
    Anchor::AnchorSink& list = *context.anchorList;
    if (context.cameraParent) {
        const int index = currentPointIndex(context);
        // Each line runs 40 units towards the negative side and carries one axis bit, by which
        // onAnchorDrag picks the single item to change.
        const Float4 ends[3] = { { p.x - 40, p.y, p.z, 1 }, { p.x, p.y - 40, p.z, 1 }, { p.x, p.y, p.z - 40, 1 } };
        const uint32_t axes[3]
            = { Anchor::AnchorItem::flagAxisX, Anchor::AnchorItem::flagAxisY, Anchor::AnchorItem::flagAxisZ };
        for (int a = 0; a < 3; ++a)
            if (Anchor::AnchorItem* axis
                = list.addLine(effect, index, p, ends[a], placement.parent, Anchor::AnchorItem::flagAxis | axes[a])) {
                axis->matrix = axis->parentMatrix = placement.parent;
                axis->point = axis->current = p;
                axis->factor = 1;
            }
    }
    EffectItemNumber* size = sizeItem(context);
    if (!size || displayCenter || drawnByEffect(context) || context.divided || !sizeFrameAllowed(context, size)
        || !size->isAtValuePoint(context))
        return;
    // The corners of the image's frame, moved to the position in the parent space: a drag
    // of one keeps the opposite corner in place.
    const float sizeValue = static_cast<float>(size->getValue(context) * 0.01);
    const Float4 origin = placement.object.transform({ 0, 0, 0, 1 });
    const Float4 centreVector { placement.position.x - origin.x, placement.position.y - origin.y,
        placement.position.z - origin.z, 0 };
    // The object matrix was built from the view's position, which can differ from the stored
    // value. The difference is applied after it, in parent space, so rotation and scale don't
    // distort it: a stored 105 against a view of 100 shifts the frame by 5.
    const Matrix4 frame = placement.object
        * Matrix4::translation(p.x - placement.view.x, p.y - placement.view.y, p.z - placement.view.z);
    uint32_t flags = Anchor::AnchorItem::flagSize;
    if (size != zoomItem)
        flags |= Anchor::AnchorItem::flagInputSize;
    for (Anchor::AnchorItem* corner : list.addSizeFrame(effect, currentPointIndex(context), static_cast<float>(width),
             static_cast<float>(height), frame, placement.parent, flags)) {
        if (!corner)
            continue;
        corner->centreVector = centreVector;
        corner->size = sizeValue;
        corner->positionOffset = { offsets[0], offsets[1], offsets[2], 0 };
        corner->sizeItem = size;
    }
}

// Uses the image size kept by the last buildAnchors. The frame test must follow
// placeAtSectionPoint, because it looks at the context after the move. A divided object is named
// separately since sizeFrameAllowed refuses it, yet it still gets a frame here.
void MoveEffect::setSectionAnchor(VideoContext& context, EffectBase& effect, int pointIndex, uint32_t flags)
{
    Placement placement;
    if (!placeAtSectionPoint(context, pointIndex, placement))
        return;
    if (sizeFrameAllowed(context, sizeItem(context)) || context.divided) {
        // The image of the current frame stands for the image at the point.
        addFrame(context, effect, pointIndex, flags, placement, buildWidth, buildHeight);
        return;
    }
    if (Anchor::AnchorItem* anchor
        = addPointAnchor(*context.anchorList, effect, pointIndex, placement.position, placement.parent, flags)) {
        anchor->matrix = anchor->parentMatrix = placement.parent;
        anchor->point = anchor->current = placement.position;
    }
}

// Gives the object's local origin in clip space, not yet divided by w, and leaves the context at
// the requested frame.
Float4 MoveEffect::getAnchorPoint(VideoContext& context, double frame)
{
    context.updateObjectTime(frame);
    return place(context).local.transform({ 0, 0, 0, 1 });
}

// Moves add the step since the last event, while resizing sets absolute values. This is why
// current is replaced at the end of each branch: from 100 to 103 adds 3, then to 105 adds 2.
// Without the update, earlier steps would be added again.
void MoveEffect::onAnchorDrag(Anchor::AnchorEvent& event)
{
    if (!event.anchor || !event.list || !event.object)
        return;
    Anchor::AnchorItem& anchor = *event.anchor;
    Float4 local = event.list->cursorToLocal(anchor, event.cursorX, event.cursorY);
    if (anchor.flags & Anchor::AnchorItem::flagSize) {
        resize(event, local);
        anchor.current = local;
        return;
    }
    const auto& items = positionItems();
    if (anchor.flags & Anchor::AnchorItem::flagAxis) {
        const float s = anchor.factor;
        const float delta[3] = { local.x - anchor.current.x, local.y - anchor.current.y, local.z - anchor.current.z };
        const uint32_t axes[3]
            = { Anchor::AnchorItem::flagAxisX, Anchor::AnchorItem::flagAxisY, Anchor::AnchorItem::flagAxisZ };
        for (size_t i = 0; i < items.size() && i < 3; ++i)
            if (anchor.flags & axes[i])
                items[i]->addValueAtTarget(anchor.index, *event.object, s * delta[i]);
        anchor.current = local;
        return;
    }
    if (editSettings().anchorObjectMoveSnap && (anchor.flags & Anchor::AnchorItem::flag3D))
        snap(event, local);
    const float delta[3] = { local.x - anchor.current.x, local.y - anchor.current.y, local.z - anchor.current.z };
    for (size_t i = 0; i < items.size() && i < 3; ++i)
        items[i]->addValueAtTarget(anchor.index, *event.object, delta[i]);
    anchor.current = local;
}

// Scales about the fixed corner by the ratio of the new diagonal to the one at build time, so
// proportions hold wherever the cursor goes. With the fixed corner at (0, 0), the handle at (300,
// 400) and the cursor at (150, 200), r is 250 / 500 = 0.5. A size of 1 becomes 50, and with no
// centre vector or offset the position becomes (75, 100), the middle of the smaller frame.
void MoveEffect::resize(Anchor::AnchorEvent& event, const Float4& local)
{
    const Anchor::AnchorItem& anchor = *event.anchor;
    const Float4& a = anchor.fixedCorner;
    const float bx = anchor.point.x - a.x, by = anchor.point.y - a.y;
    const float cx = local.x - a.x, cy = local.y - a.y;
    const float lengthB = length2(bx, by), lengthC = length2(cx, cy);
    // Shrinking stops at 16 pixels, and a cursor past the fixed corner counts as 16.
    const float r = ((cx * bx + cy * by > 0 && lengthC > 16) ? lengthC : 16) / std::max(lengthB, 16.0f);
    if (EffectItemNumber* size = anchor.sizeItem)
        size->setValueAtTarget(anchor.index, *event.object, r * anchor.size * 100);
    const Float4 m { a.x + bx * (r / 2) + r * anchor.centreVector.x, a.y + by * (r / 2) + r * anchor.centreVector.y,
        a.z + r * anchor.centreVector.z, 1 };
    const float target[3]
        = { m.x - anchor.positionOffset.x, m.y - anchor.positionOffset.y, m.z - anchor.positionOffset.z };
    const auto& items = positionItems();
    for (size_t i = 0; i < items.size() && i < 3; ++i)
        items[i]->setValueAtTarget(anchor.index, *event.object, target[i]);
}

void MoveEffect::snap(Anchor::AnchorEvent& event, Float4& local) const
{
    const Anchor::AnchorItem& anchor = *event.anchor;
    const Anchor::AnchorSink& list = *event.list;
    const float w = event.sceneWidth, h = event.sceneHeight;
    if (w <= 0 || h <= 0)
        return;
    // Converts the whole move since the build to the snap points' units, where half the scene is
    // 1: 96 pixels in a 1920-wide scene give 0.1. The y sign flips because local y grows downwards
    // and screen y upwards.
    const float moveX = (local.x - anchor.point.x) / (w * 0.5f);
    const float moveY = (local.y - anchor.point.y) / (-h * 0.5f);
    std::vector<Anchor::AnchorSink::SnapPoint> sources;
    if (anchor.flags & Anchor::AnchorItem::flagSnap) {
        for (const auto& point : list.snapPoints())
            if (event.isSelected && event.isSelected(point.object))
                sources.push_back(point);
    } else {
        sources = list.screenPointsOf(anchor);
    }
    // The reach is 8 viewport pixels in normalised units, so 0.02 for a viewport 800 wide. The
    // minimum of 1 guards the division for an empty viewport.
    const float tx = 8 / (std::max(1.0f, list.viewportWidth()) * 0.5f);
    const float ty = 8 / (std::max(1.0f, list.viewportHeight()) * 0.5f);
    float ox = 0, oy = 0;
    for (const auto& source : sources) {
        const float sx = source.x + moveX, sy = source.y + moveY;
        for (const auto& candidate : list.snapPoints()) {
            // Selected objects and the dragged one are no targets, otherwise the handle would
            // catch on its own points.
            if (candidate.object == event.objectId || (event.isSelected && event.isSelected(candidate.object)))
                continue;
            // The last candidate within reach wins, not the nearest.
            if (std::fabs(candidate.x - sx) < tx)
                ox = candidate.x - sx;
            // x and y are tested separately, so they may snap to different candidates.
            if (std::fabs(candidate.y - sy) < ty)
                oy = candidate.y - sy;
        }
    }
    // Turns the correction back into scene units; an axis without a match has 0 and stays as
    // dragged.
    local.x += ox * w * 0.5f;
    local.y += oy * (-h * 0.5f);
}

void MoveEffect::onAnchorCommand(Anchor::AnchorEvent& event)
{
    if (!event.anchor || !event.object)
        return;
    const EditSettings settings = editSettings();
    const auto& items = positionItems();
    const int index = event.anchor->index;
    // Tolerates a null item, so a key whose item the effect lacks does nothing.
    auto add = [&](EffectItemNumber* item, double delta) {
        if (item)
            item->addValueAtTarget(index, *event.object, delta);
    };
    // The arrow keys move only an effect that has both position items.
    EffectItemNumber* const x = items.size() >= 2 ? items[0] : nullptr;
    EffectItemNumber* const y = items.size() >= 2 ? items[1] : nullptr;
    // As y grows downwards, keypad 2 adds to it and keypad 8 subtracts. Codes not listed change
    // nothing.
    switch (event.command) {
    case 98: // keypad 2
        add(y, settings.mediaMoveDelta);
        break;
    case 100: // keypad 4
        add(x, -settings.mediaMoveDelta);
        break;
    case 102: // keypad 6
        add(x, settings.mediaMoveDelta);
        break;
    case 104: // keypad 8
        add(y, -settings.mediaMoveDelta);
        break;
    case 106: // keypad *
        add(rotationItem, settings.mediaRotateDelta);
        break;
    case 107: // keypad +
        add(zoomItem, settings.mediaZoomDelta);
        break;
    case 109: // keypad −
        add(zoomItem, -settings.mediaZoomDelta);
        break;
    case 111: // keypad /
        add(rotationItem, -settings.mediaRotateDelta);
        break;
    default:
        break;
    }
}

} // namespace Effect
