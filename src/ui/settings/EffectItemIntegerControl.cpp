// The integer row.
#include "ui/settings/EffectItemIntegerControl.h"

#include <algorithm>
#include <cmath>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingText.h"
#include "window/control/SliderInputControl.h"

namespace Component {

using Effect::EffectItemInteger;

// Edits an integer with a slider that works in doubles. A gesture runs beginChange once,
// changeValue for each new value and endChange last: the first opens the undo step, the second
// writes without recording, the third commits. beginChange and changeValue can be overridden, but
// endChange is fixed, so an override of beginChange has to open a step that this commit can close.
EffectItemIntegerControl::EffectItemIntegerControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemControl(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
{
    auto& pane = settingComponent;
    slider = std::make_unique<Control::SliderInputControl>(*this, 0, 0, -2);
    slider->layoutX = marginWidth + headerWidth + marginWidth;
    slider->layoutW = -marginWidth;
    slider->setExpressionInput(true);
    // The pane keeps these settings as "hidden" flags, so the bar shows when its flag is 0.
    slider->positionBar = pane.sliderCursorHidden == 0;
    slider->hidePointerWhileDragging = pane.slideMouseHidden != 0;
    slider->buttonsHidden = pane.sliderButtonHidden != 0;
    slider->setRange(item->defaultValue, item->minValue, item->maxValue, 1.0);
    // The handlers run after construction and call through this row, so a derived row's overrides
    // take effect.
    slider->onChangeBegin = [this](Control::SliderInputControl&) { beginChange(); };
    slider->onValueChange = [this](Control::SliderInputControl& s) { changeValue(toInteger(s.getValue())); };
    slider->onChangeEnd = [this](Control::SliderInputControl&) { endChange(); };
    block.joinEditFocusGroup(*slider->edit);
    updateValue();
}

EffectItemIntegerControl::~EffectItemIntegerControl() { slider.reset(); }

// 3.5 becomes 4 and -3.5 becomes -4, where a plain cast would give 3 and -3.
int32_t EffectItemIntegerControl::toInteger(double value) { return int32_t(std::lround(value)); }

void EffectItemIntegerControl::updateValue() { slider->setValue(item->value); }

void EffectItemIntegerControl::procMove()
{
    slider->updateLayout();
    slider->procMove();
}

void EffectItemIntegerControl::paintValue(Window::Painter& painter)
{
    paintText(painter, SettingText::effect(item->name), 0, headerWidth, true);
}

void EffectItemIntegerControl::paintControls() { slider->procPaint(); }

void EffectItemIntegerControl::beginChange()
{
    // The step stays open until the gesture ends: a drag or a typed entry is one step.
    beginSelectionUndo();
}

void EffectItemIntegerControl::changeValue(int32_t value)
{
    Edit::UpdateSection section(settingComponent.edit);
    setChangeFlags(section);
    item->value = value;
    ItemValueCommit::notifyItemChange(section, settingComponent.target, effect, *item);
    const auto& target = settingComponent.target;
    // With no selected objects the change ends at the focused item.
    if (!target || !section.scene || section.scene->selection.objects.empty())
        return;
    // Each copy is held to its own limits: 150 becomes 100 in an item whose maximum is 100. An
    // item that is missing or of another type is skipped by the cast.
    for (const auto& other : section.scene->getSelectedSameEffects(*target, effect))
        if (auto* copy = dynamic_cast<EffectItemInteger*>(ItemValueCommit::sameItem(*effect, *item, *other)))
            copy->value = std::clamp(value, copy->minValue, copy->maxValue);
}

void EffectItemIntegerControl::endChange()
{
    if (auto* undo = settingComponent.edit.undoService())
        undo->commit();
}

} // namespace Component
