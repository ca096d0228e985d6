// The layer setting pane's target and edits.
#include "ui/timeline/LayerSetting.h"

#include <algorithm>
#include <cmath>

#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Layer.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"

namespace Component {

// The order must match the Row enum, whose values index this table both here and in the pane's
// controls.
const std::array<LayerSetting::Range, 4> LayerSetting::ranges { {
    { L"X", 0, -10000, 10000, 1 },
    { L"Y", 0, -10000, 10000, 1 },
    { L"音量", 100, 0, 1000, 0.1 },
    { L"左右", 0, -100, 100, 0.1 },
} };

LayerSetting::LayerSetting(Edit::EditService& edit)
    : edit_(edit)
{
}

// The index is checked before the slot is read, then the slot must hold this very record. A layer
// that was deleted, or that belongs to another scene, fails even if its old index is in use again.
bool LayerSetting::targetValid() const
{
    if (!target_ || target_->layerIndex < 0)
        return false;
    const auto& scene = *edit_.currentScene();
    return target_->layerIndex < scene.layerCount() && scene.getLayerSlot(target_->layerIndex).layer == target_;
}

bool LayerSetting::refreshTarget(bool force)
{
    if (!force && targetValid())
        return false;
    auto& scene = *edit_.currentScene();
    // The inner max keeps the bounds in order, giving index 0 when the scene counts no layers.
    const int layer = std::clamp(scene.cursorLayer, 0, std::max(scene.layerCount() - 1, 0));
    auto next = scene.getLayerSlot(layer).layer;
    const bool changed = next != target_;
    target_ = std::move(next);
    return changed;
}

double LayerSetting::value(Row row) const
{
    // Without a target the defaults are returned, so the sliders have something to show.
    if (!target_)
        return ranges[row].defaultValue;
    switch (row) {
    case x:
        return target_->x;
    case y:
        return target_->y;
    case volume:
        return target_->volume;
    default:
        return target_->balance;
    }
}

std::wstring LayerSetting::title() const
{
    if (!target_)
        return {};
    return edit_.getLayerName(target_->layerIndex);
}

// Records the layer before the first value is written, so undo returns to the state before the
// gesture.
void LayerSetting::beginChange()
{
    if (!target_)
        return;
    if (auto* undo = edit_.undoService()) {
        undo->beginStep();
        undo->addLayerUndoUpdate(target_);
    }
}

void LayerSetting::changeValue(Row row, double v)
{
    // Writes only while an undo step is recording, that is, between beginChange and endChange.
    auto* undo = edit_.undoService();
    if (!target_ || !undo || !undo->recording)
        return;
    Edit::UpdateSection section(edit_);
    section.updateTimeSetting = true;
    section.notifyObject = true;
    section.notifyLayer = true;
    const auto& range = ranges[row];
    // Clamped before rounding, so an offset of 12000 becomes 10000. Offsets are then rounded to
    // whole numbers, halves away from zero: 12.5 gives 13 and -12.5 gives -13.
    v = std::clamp(v, range.minimum, range.maximum);
    switch (row) {
    case x:
        target_->x = static_cast<int32_t>(std::lround(v));
        break;
    case y:
        target_->y = static_cast<int32_t>(std::lround(v));
        break;
    case volume:
        target_->volume = static_cast<float>(v);
        break;
    default:
        target_->balance = static_cast<float>(v);
        break;
    }
}

// Closes the step that beginChange opened, under the same test for a target.
void LayerSetting::endChange()
{
    if (!target_)
        return;
    if (auto* undo = edit_.undoService())
        undo->commit();
}

void LayerSetting::toggleLock()
{
    // Before the pane's first refresh there is nothing its lock button stands for.
    if (target_)
        Edit::EditCommand(edit_).toggleLayerLock();
}

} // namespace Component
