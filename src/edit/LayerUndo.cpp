// Capturing, comparing and restoring the layer snapshots of undo items.
#include "edit/LayerUndo.h"

#include <memory>

#include "edit/Layer.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"

namespace Edit {

namespace {
// Leaves updateLayer alone: the restores that move, add or remove a slot set it themselves, while
// a change of settings keeps the slots as they are.
void setLayerFlags(UpdateSection& section)
{
    section.updateTimeSetting = true;
    section.notifyObject = true;
    section.notifyLayer = true;
}

// The slot that holds the record, or -1.
int32_t findSlotOf(const Scene& scene, const Layer& layer)
{
    // Compares addresses, not names or stored indexes, so two layers with equal settings are never
    // confused.
    for (int32_t i = 0; i < scene.layerCount(); ++i)
        if (scene.getLayerSlot(i).layer.get() == &layer)
            return i;
    return -1;
}
} // namespace

void LayerUndoUpdate::capture(const Layer& layer)
{
    x = layer.x;
    y = layer.y;
    volume = layer.volume;
    balance = layer.balance;
    hide = layer.hide;
    lock = layer.lock;
    name = layer.name;
}

bool LayerUndoUpdate::changed(LayerUndoUpdate& before, LayerUndoUpdate& after)
{
    // Written as "not equal" so that a NaN counts as a change.
    return before.x != after.x || before.y != after.y || !(before.volume == after.volume)
        || !(before.balance == after.balance) || before.hide != after.hide || before.lock != after.lock
        || before.name != after.name;
}

void LayerUndoUpdate::restore(UpdateSection& section, const std::shared_ptr<Layer>& target) const
{
    Layer& layer = *target;
    setLayerFlags(section);
    layer.x = x;
    layer.y = y;
    layer.volume = volume;
    layer.balance = balance;
    layer.hide = hide;
    layer.lock = lock;
    layer.name = name;
}

void LayerUndoIndex::capture(const Layer& layer) { index = layer.layerIndex; }

// Looks up the slot the layer has now instead of trusting a stored one. With index 2 captured and
// the layer now in slot 5, this calls moveLayer(5, 2); a layer that is not in the scene is not
// moved.
void LayerUndoMove::restore(UpdateSection& section, const std::shared_ptr<Layer>& target) const
{
    Layer& layer = *target;
    section.updateLayer = true;
    setLayerFlags(section);
    const int32_t from = findSlotOf(*section.scene, layer);
    if (from >= 0)
        section.scene->moveLayer(from, index);
}

// One restore serves both directions: a snapshot with index -1 takes the layer out of the scene,
// any other puts the same record back at its slot.
void LayerUndoCreateDelete::restore(UpdateSection& section, const std::shared_ptr<Layer>& target) const
{
    Layer& layer = *target;
    section.updateLayer = true;
    setLayerFlags(section);
    if (index < 0) {
        const int32_t at = findSlotOf(*section.scene, layer);
        if (at >= 0)
            section.scene->deleteLayer(at);
        return;
    }
    // The record gets its slot number before it is handed to the scene.
    layer.layerIndex = index;
    section.scene->insertLayer(index, target);
}

} // namespace Edit
