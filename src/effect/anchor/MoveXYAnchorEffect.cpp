// Anchors of filters that place a point of the image: the point at the current frame,
// at every section point, and the path of the point over the object.
#include "effect/anchor/MoveXYAnchorEffect.h"

#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

// Shows the first two position items as a point of the image and writes drags of that point back
// to them. Building places the current frame's anchor, then the section points, then the path.
// That order matters: localMatrix follows the context's present frame, and setSectionAnchor moves
// the context to another frame without moving it back. Dragging is independent of building and
// works from the anchor's stored current point.
void MoveXYAnchorEffect::buildAnchors(VideoContext& context, EffectBase& effect, int, int)
{
    setCurrentAnchor(context, effect, Anchor::AnchorItem::currentFrameIndex, 0);
    if (!context.focusObject || !isMoving() || !context.object)
        return;
    const int sectionCount = context.object->sectionCount();
    // The bound is inclusive because n sections have n + 1 end points: two middle points make
    // three sections, so i runs from 0 to 3.
    for (int i = 0; i <= sectionCount; ++i)
        setSectionAnchor(context, effect, i, Anchor::AnchorItem::flagSection);
    addTrajectory(context, effect);
}

Matrix4 MoveXYAnchorEffect::localMatrix(VideoContext& context) const
{
    // The view is fetched anew on each call, so a caller that wants another frame's matrix must
    // call updateObjectTime first. The object matrix stands on the left and is applied to the
    // point before the camera or screen matrix.
    const DrawRecord view = context.getOutputView();
    return context.getObjectMatrix(view) * context.getObjectMatrixWithCamera(view);
}

void MoveXYAnchorEffect::setCurrentAnchor(VideoContext& context, EffectBase& effect, int index, uint32_t flags)
{
    const auto& items = positionItems();
    Float4 point { 0, 0, 0, 1 };
    if (items.size() > 0)
        point.x = static_cast<float>(items[0]->getValue(context));
    if (items.size() > 1)
        point.y = static_cast<float>(items[1]->getValue(context));
    const Matrix4 m = localMatrix(context);
    const bool moving = isMoving();
    // The anchor stays undimmed only for a focus object whose position does not move; a moving
    // position or an unfocused object dims it.
    if (!(context.focusObject && !moving))
        flags |= Anchor::AnchorItem::flagDimmed;
    if (!isFilter(effect))
        flags |= Anchor::AnchorItem::flagCurrent;
    if (Anchor::AnchorItem* anchor = addPointAnchor(*context.anchorList, effect, index, point, m, flags)) {
        anchor->matrix = anchor->parentMatrix = m;
        anchor->point = anchor->current = point;
    }
    if (context.focusObject && moving)
        addCenterAnchor(*context.anchorList, effect, point, m);
}

void MoveXYAnchorEffect::setSectionAnchor(VideoContext& context, EffectBase& effect, int pointIndex, uint32_t flags)
{
    std::vector<int> indices;
    // X reads indices[0] and Y reads indices[1], so both items may take the same point from
    // different value slots. A point for which no indices are found gets no anchor.
    if (!context.object || !sectionPointIndices(pointIndex, context.object->sectionCount(), indices))
        return;
    // Must come before localMatrix, or the point's values would be combined with the matrix of
    // another frame.
    context.updateObjectTime(pointFrame(context, pointIndex));
    const auto& items = positionItems();
    Float4 point { 0, 0, 0, 1 };
    if (items.size() > 0)
        point.x = static_cast<float>(items[0]->valueAt(indices[0]));
    if (items.size() > 1)
        point.y = static_cast<float>(items[1]->valueAt(indices[1]));
    const Matrix4 m = localMatrix(context);
    if (Anchor::AnchorItem* anchor = addPointAnchor(*context.anchorList, effect, pointIndex, point, m, flags)) {
        anchor->matrix = anchor->parentMatrix = m;
        anchor->point = anchor->current = point;
    }
}

Float4 MoveXYAnchorEffect::getAnchorPoint(VideoContext& context, double frame)
{
    // The matrix below depends on this update, while the items get the frame passed directly. The
    // context stays at this frame on return.
    context.updateObjectTime(frame);
    const auto& items = positionItems();
    Float4 point { 0, 0, 0, 1 };
    if (items.size() > 0)
        point.x = static_cast<float>(items[0]->getValueAtFrame(context, frame));
    if (items.size() > 1)
        point.y = static_cast<float>(items[1]->getValueAtFrame(context, frame));
    return localMatrix(context).transform(point);
}

void MoveXYAnchorEffect::dragPosition(const std::vector<EffectItemNumber*>& items, Anchor::AnchorEvent& event)
{
    if (!event.anchor || !event.list || !event.object)
        return;
    Anchor::AnchorItem& anchor = *event.anchor;
    const Float4 local = event.list->cursorToLocal(anchor, event.cursorX, event.cursorY);
    // The offset is measured from the anchor's current point, which is moved to the cursor
    // afterwards, so each event adds just the new motion. With current x at 10, a cursor at 14
    // adds 4 and the next one at 15 adds 1.
    const float delta[3] = { local.x - anchor.current.x, local.y - anchor.current.y, local.z - anchor.current.z };
    for (size_t i = 0; i < items.size() && i < 3; ++i)
        items[i]->addValueAtTarget(anchor.index, *event.object, delta[i]);
    anchor.current = { local.x, local.y, items.size() > 2 ? local.z : anchor.current.z, 1 };
}

void MoveXYAnchorEffect::onAnchorDrag(Anchor::AnchorEvent& event) { dragPosition(positionItems(), event); }

void MoveXYAnchorEffect::onAnchorCommand(Anchor::AnchorEvent&) { }

} // namespace Effect
