// Capturing, comparing and restoring the object snapshots of undo items.
#include "edit/ObjectUndo.h"

#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemLayerRange.h"

namespace Edit {

namespace {
// Puts the object on a layer, or deletes it for -1.
void placeObject(Scene& scene, const std::shared_ptr<Object>& target, int32_t layer)
{
    Object& object = *target;
    // An unchanged layer needs no work, which also covers deleting an object that is already
    // deleted.
    if (layer == object.layer)
        return;
    if (layer < 0) {
        // Marked while the object's layer still names the slot it is leaving; -1 is written
        // afterwards.
        scene.markObjectRemoved(object);
        object.layer = -1;
        return;
    }
    // Also the way back for a deleted object, whose current layer is -1.
    scene.moveObjectLayer(target, layer);
}
} // namespace

void ObjectUndoUpdate::capture(const Object& object)
{
    layer = object.layer;
    start = object.start;
    end = object.end;
    name = object.name;
    // A snapshot may be captured into again, so older offsets must not survive when the object has
    // no middle points.
    offsets.reset();
    if (!object.middlePoints.empty())
        offsets = std::make_unique<std::vector<int32_t>>(object.middlePoints);
}

// Offsets are kept only when both sides have the same number and differ, as with {10, 20} and {10,
// 25}. In all other cases both copies are dropped, which is why the parameters are not const, and
// restore then leaves the middle points alone. For {10} against {10, 20} the result depends on the
// other fields alone.
bool ObjectUndoUpdate::changed(ObjectUndoUpdate& before, ObjectUndoUpdate& after)
{
    if (before.offsets && after.offsets && before.offsets->size() == after.offsets->size()
        && *before.offsets != *after.offsets)
        return true;
    before.offsets.reset();
    after.offsets.reset();
    return before.layer != after.layer || before.start != after.start || before.end != after.end
        || before.name != after.name;
}

void ObjectUndoUpdate::restore(UpdateSection& section, const std::shared_ptr<Object>& target) const
{
    Object& object = *target;
    section.updateLayer = true;
    section.resetSection = true;
    section.updateTimeSetting = true;
    object.start = start;
    object.end = end;
    // The object is marked with its restored frames but still on its current layer; placeObject
    // then deals with a change of layer.
    section.scene->markObjectChanged(object);
    placeObject(*section.scene, target, layer);
    object.name = name;
    if (offsets)
        object.middlePoints = *offsets;
}

// The layer alone tells whether the object exists: -1 makes restore delete it, any other value
// puts it back there.
void ObjectUndoCreateDelete::capture(const Object& object) { layer = object.layer; }

void ObjectUndoCreateDelete::restore(UpdateSection& section, const std::shared_ptr<Object>& target) const
{
    section.updateLayer = true;
    placeObject(*section.scene, target, layer);
}

void ObjectUndoSection::capture(const Object& object) { offsets = object.middlePoints; }

// Replaces the whole list, so the number of sections may change; an empty list leaves one section.
// The value points of the number items are not touched here.
void ObjectUndoSection::restore(UpdateSection& section, const std::shared_ptr<Object>& target) const
{
    Object& object = *target;
    section.resetSection = true;
    section.updateTimeSetting = true;
    object.middlePoints = offsets;
}

void ObjectUndoGroup::capture(const Object& object) { group = object.group; }

// Goes through joinGroup instead of assigning the pointer, so that the member maps of the old and
// new group stay in step. A null group just leaves the current one.
void ObjectUndoGroup::restore(UpdateSection&, const std::shared_ptr<Object>& target) const { target->joinGroup(group); }

void ObjectUndoEffect::capture(const Object& object)
{
    // Copies the pointers, not the effects: the snapshot keeps which effects there are and their
    // order, while a later change inside an effect shows through it as well.
    effects = object.effects;
    hasLayerRange = object.hasLayerRange;
}

void ObjectUndoEffect::restore(UpdateSection& section, const std::shared_ptr<Object>& target) const
{
    Object& object = *target;
    section.resetSettingPanes();
    if (object.hasLayerRange != hasLayerRange) {
        section.updateLayer = true;
        object.hasLayerRange = 1; // so that the slot rebuilds its ranges either way
        section.scene->markObjectChanged(object);
    }
    object.effects = effects;
    // Written after the marking, so that the temporary 1 does not remain.
    object.hasLayerRange = hasLayerRange;
}

void ObjectUndoFlag::capture(const Object& object)
{
    clipping = object.clipping;
    camera = object.camera;
}

// Frames and layer stay as they are, so the layer update is not requested.
void ObjectUndoFlag::restore(UpdateSection& section, const std::shared_ptr<Object>& target) const
{
    Object& object = *target;
    section.resetSettingPanes();
    object.clipping = clipping;
    object.camera = camera;
}

// An object without effects has no range to keep; one whose first effect has none throws.
void ObjectUndoLayerRange::capture(const Object& object)
{
    value = object.effects.empty() ? 0 : object.effects.front()->getLayerRange().value;
}

// The value goes to whichever effect is first at this moment, so an effect list that is to be
// restored too has to be back in place before this runs.
void ObjectUndoLayerRange::restore(UpdateSection& section, const std::shared_ptr<Object>& target) const
{
    Object& object = *target;
    section.updateLayer = true;
    section.resetSettingPanes();
    section.scene->markObjectChanged(object);
    if (!object.effects.empty())
        object.effects.front()->getLayerRange().value = value;
}

} // namespace Edit
