// The position filter and its anchors: the current position, one anchor per section
// point and the path of the object while it moves.
#include "builtin/basic/BasicMove.h"

#include <algorithm>

#include "effect/context/VideoContext.h"

namespace Effect {

// Adds X, Y and Z to the draw record, and turns the same values into anchors for display.
// buildAnchors takes the values out of the context's record, then setCurrentAnchor and
// setSectionAnchor put them back as offsets through addPositionAnchor, which builds the matrices.
// They rely on that reduced record, or the position would count twice. getAnchorPoint computes the
// same kind of point for a given frame without creating an anchor.
BasicMove::BasicMove()
    : PlacementFilter(L"座標")
{
    positionGroup = &group;
}

void BasicMove::changeRecord(RenderContext& section, DrawRecord& record)
{
    record.x += static_cast<float>(x.getValue(section));
    record.y += static_cast<float>(y.getValue(section));
    record.z += static_cast<float>(z.getValue(section));
}

void BasicMove::buildAnchors(VideoContext& context, EffectBase& effect, int, int)
{
    // The chain already added this filter's values; the anchors add them back at each frame.
    const DrawRecord saved = context.drawRecord;
    context.drawRecord.x -= static_cast<float>(x.getValue(context));
    context.drawRecord.y -= static_cast<float>(y.getValue(context));
    context.drawRecord.z -= static_cast<float>(z.getValue(context));
    setCurrentAnchor(context, effect, Anchor::AnchorItem::currentFrameIndex, 0);
    if (context.focusObject && isMoving() && context.object) {
        const int sectionCount = context.object->sectionCount();
        // The bound is inclusive because n sections have n + 1 points: three sections give points
        // 0 to 3.
        for (int d = 0; d <= sectionCount; ++d)
            setSectionAnchor(context, effect, d, Anchor::AnchorItem::flagSection);
        addTrajectory(context, effect);
    }
    // Restored from the copy, since subtracting floats and adding them again need not give the
    // same number.
    context.drawRecord = saved;
}

Anchor::AnchorItem* BasicMove::addPositionAnchor(
    VideoContext& context, EffectBase& effect, int index, uint32_t flags, const float offset[3])
{
    DrawRecord view = context.getOutputView();
    // Zeroed on the local view, so the drawing centre has no part in the anchor's matrices.
    view.cx = view.cy = view.cz = 0;
    view.x += offset[0];
    view.y += offset[1];
    view.z += offset[2];
    const Matrix4 matrix = context.getObjectMatrix(view) * context.getObjectMatrixWithCamera(view);
    Anchor::AnchorItem* anchor = context.anchorList->addPoint(
        Anchor::AnchorSink::PointKind::point3D, effect, index, { 0, 0, 0, 1 }, matrix, flags);
    // A null from addPoint is passed on, so callers must test the result before they use its
    // matrix.
    if (anchor) {
        anchor->matrix = matrix;
        anchor->parentMatrix = context.getObjectMatrixWithParents(view);
        anchor->point = anchor->current = { view.x, view.y, view.z, 1 };
    }
    return anchor;
}

void BasicMove::setCurrentAnchor(VideoContext& context, EffectBase& effect, int index, uint32_t flags)
{
    const bool moving = isMoving();
    // The flag stays off only for a focused object that is not moving.
    if (!(context.focusObject && !moving))
        flags |= Anchor::AnchorItem::flagDimmed;
    const float offset[3] = { static_cast<float>(x.getValue(context)), static_cast<float>(y.getValue(context)),
        static_cast<float>(z.getValue(context)) };
    Anchor::AnchorItem* anchor = addPositionAnchor(context, effect, index, flags, offset);
    if (anchor && context.focusObject && moving)
        addCenterAnchor(*context.anchorList, effect, { 0, 0, 0, 1 }, anchor->matrix);
}

void BasicMove::setSectionAnchor(VideoContext& context, EffectBase& effect, int pointIndex, uint32_t flags)
{
    if (!context.object)
        return;
    const int n = context.object->sectionCount();
    const auto& items = positionItems();
    if (pointIndex >= 1 && pointIndex < n) {
        // Values not yet laid out one per section point have no anchor at a boundary.
        size_t most = 0;
        for (const EffectItemNumber* item : items)
            most = std::max(most, item->values.size());
        // With three sections, an inner point needs four values. If the longest item has two,
        // points 1 and 2 get no anchor; if no item has more than one, the check lets them through.
        if (most >= 2 && most != static_cast<size_t>(n + 1))
            return;
    }
    std::vector<int> indices(items.size(), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        const int c = static_cast<int>(items[i]->values.size());
        // A single value serves every point, and the end points take the first and last value
        // whatever the count. With n = 3, point 2 takes index 2 of four values, but an item with
        // two or three values drops the anchor even when another item has four.
        if (c < 2 || pointIndex <= 0)
            indices[i] = 0;
        else if (pointIndex >= n)
            indices[i] = c - 1;
        else if (c == n + 1)
            indices[i] = pointIndex;
        else
            return;
    }
    if (!isPointUsed(indices))
        return;
    // The time must change before addPositionAnchor runs, because that reads its view from the
    // context.
    context.updateObjectTime(pointFrame(context, pointIndex));
    float offset[3] = { 0, 0, 0 };
    // The second bound keeps the write inside offset, whatever the number of items.
    for (size_t i = 0; i < items.size() && i < 3; ++i)
        offset[i] = static_cast<float>(items[i]->valueAt(indices[i]));
    addPositionAnchor(context, effect, pointIndex, flags, offset);
}

Float4 BasicMove::getAnchorPoint(VideoContext& context, double frame)
{
    context.updateObjectTime(frame);
    DrawRecord view = context.getOutputView();
    view.cx = view.cy = view.cz = 0;
    view.x += static_cast<float>(x.getValueAtFrame(context, frame));
    view.y += static_cast<float>(y.getValueAtFrame(context, frame));
    view.z += static_cast<float>(z.getValueAtFrame(context, frame));
    // The same matrix product as in addPositionAnchor, applied to the origin.
    return (context.getObjectMatrix(view) * context.getObjectMatrixWithCamera(view)).transform({ 0, 0, 0, 1 });
}

} // namespace Effect
