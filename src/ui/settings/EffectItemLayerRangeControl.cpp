// The layer-range row.
#include "ui/settings/EffectItemLayerRangeControl.h"

#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "ui/settings/EffectSetting.h"
#include "window/control/SliderInputControl.h"

namespace Component {

EffectItemLayerRangeControl::EffectItemLayerRangeControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemIntegerControl(block_, effect_, item_)
{
    // A count of layers, typed as a plain number; no position bar.
    slider->setExpressionInput(false);
    slider->positionBar = false;
    slider->zeroText = L"---";
}

void EffectItemLayerRangeControl::beginChange()
{
    auto* undo = settingComponent.edit.undoService();
    if (!undo || !settingComponent.target)
        return;
    undo->beginStep();
    undo->addObjectUndoLayerRange(settingComponent.target);
}

void EffectItemLayerRangeControl::changeValue(int32_t value)
{
    const auto& target = settingComponent.target;
    Edit::UpdateSection section(settingComponent.edit);
    setChangeFlags(section);
    section.updateLayer = true;
    item->value = value;
    // The slot's object order and control ranges are rebuilt when the section closes.
    if (target && section.scene && target->layer >= 0)
        section.scene->expandLayer(target->layer).rangesNeeded = 1;
}

} // namespace Component
