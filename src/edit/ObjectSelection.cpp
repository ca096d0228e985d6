// Selecting and deselecting objects of a scene.
#include "edit/ObjectSelection.h"

#include <algorithm>

#include "edit/Group.h"
#include "edit/Layer.h"
#include "edit/LayerObjectManager.h"
#include "edit/Object.h"

namespace Edit {

void ObjectSelection::selectObject(const std::shared_ptr<Object>& object, const LayerObjectManager& layers)
{
    // The layer test has to come before the slot lookup, because a deleted object has layer -1 and
    // no slot.
    if (!object || object->selected || object->layer < 0)
        return;
    if (layers.getLayerSlot(object->layer).layer->lock)
        return;
    if (object->hasLayerRange)
        rangedControlSelected = 1;
    // A running maximum over the objects selected since the last clear; deselectObject does not
    // lower it.
    highestLayer = std::max(highestLayer, object->layer);
    ctrlClickObject.reset();
    object->selected = 1;
    objects.push_back(object);
}

// Each member passes through selectObject, which skips those already selected or on a locked
// layer. The result tells whether the object was unselected on entry, not whether it ended up
// selected.
bool ObjectSelection::selectObjectWithGroup(const std::shared_ptr<Object>& object, const LayerObjectManager& layers)
{
    if (!object || object->selected)
        return false;
    if (!object->group) {
        selectObject(object, layers);
        return true;
    }
    for (const auto& member : object->group->getObjectList())
        selectObject(member, layers);
    return true;
}

void ObjectSelection::deselectObject(Object& object)
{
    if (!object.selected)
        return;
    ctrlClickObject.reset();
    object.selected = 0;
    // Comes last because the list may hold the last reference to the object, which must not be
    // used after this.
    std::erase_if(objects, [&object](const auto& o) { return o.get() == &object; });
}

void ObjectSelection::clear()
{
    ctrlClickObject.reset();
    rangedControlSelected = 0;
    highestLayer = 0;
    for (const auto& object : objects)
        object->selected = 0;
    objects.clear();
}

bool ObjectSelection::anyOf(
    const std::function<bool(const std::shared_ptr<Object>&)>& pred, const std::shared_ptr<Object>& focus) const
{
    if (!objects.empty())
        return std::any_of(objects.begin(), objects.end(), pred);
    // The focus object counts only while nothing is selected, and pred never sees a null or
    // deleted one.
    return focus && focus->layer != -1 && pred(focus);
}

void ObjectSelection::dropDeleted()
{
    std::erase_if(objects, [](const auto& o) {
        if (o->layer != -1)
            return false;
        // Without this, selectObject would refuse the object after an undo brings it back.
        o->selected = 0;
        return true;
    });
    if (auto remembered = ctrlClickObject.lock(); remembered && remembered->layer == -1)
        ctrlClickObject.reset();
}

bool ObjectSelection::isSelected(const Object& object) const
{
    return std::any_of(objects.begin(), objects.end(), [&object](const auto& o) { return o.get() == &object; });
}

} // namespace Edit
