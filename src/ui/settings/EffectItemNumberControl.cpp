// Sliders, point values and undo grouping of a number row.
#include "ui/settings/EffectItemNumberControl.h"

#include <algorithm>

#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/NumberSlider.h"
#include "ui/settings/SettingGeometry.h"
#include "window/StyleBrushList.h"
#include "window/WindowService.h"

namespace Component {

using Effect::EffectItemNumber;

EffectItemNumberControl::EffectItemNumberControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemControl(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
{
    startSlider = std::make_unique<NumberSlider>(*this, settingComponent);
    endSlider = std::make_unique<NumberSlider>(*this, settingComponent);
    const double scale = item->scale > 0 ? item->scale : 1;
    for (NumberSlider* slider : { startSlider.get(), endSlider.get() })
        slider->setRange(item->defaultValue / scale, item->minValue / scale, item->maxValue / scale, 1.0 / scale);
    startSlider->onBegin = [this] { beginChange(); };
    endSlider->onBegin = [this] { beginChange(); };
    startSlider->onChange
        = [this](double value) { setPointValue(std::max(std::min(shownIndex, valueCount - 1), 0), value); };
    endSlider->onChange
        = [this](double value) { setPointValue(std::max(std::min(shownIndex + 1, valueCount - 1), 0), value); };
    auto commit = [this] {
        if (auto* undo = settingComponent.edit.undoService())
            undo->commit();
    };
    startSlider->onEnd = commit;
    endSlider->onEnd = commit;
    valueCount = static_cast<int>(item->values.size());
    shownIndex = getPointIndex();
    updateValue();
}

EffectItemNumberControl::~EffectItemNumberControl()
{
    startSlider.reset();
    endSlider.reset();
}

bool EffectItemNumberControl::showsTwo() const
{
    return SettingGeometry::twoSliders(settingComponent.sectionViewMode, valueCount);
}

int EffectItemNumberControl::getPointIndex() const
{
    return SettingGeometry::shownPoint(settingComponent.sectionViewMode, valueCount, settingComponent.sectionIndex);
}

void EffectItemNumberControl::procMove()
{
    const int left = marginWidth + headerWidth + marginWidth;
    if (showsTwo()) {
        const int f = SettingGeometry::sliderWidth(fullRect.w, marginWidth, headerWidth);
        startSlider->layoutX = left;
        startSlider->layoutW = f;
        endSlider->layoutX = -(f + marginWidth);
        endSlider->layoutW = f;
        endSlider->visible = true;
    } else {
        startSlider->layoutX = left;
        startSlider->layoutW = -marginWidth;
        endSlider->visible = false;
    }
    for (NumberSlider* slider : { startSlider.get(), endSlider.get() }) {
        slider->layoutY = 0;
        slider->layoutH = -2;
        slider->updateLayout();
    }
}

void EffectItemNumberControl::updateValue()
{
    if (item->values.empty())
        return;
    startSlider->setValue(item->valueAt(item->clampValueIndex(shownIndex)));
    startSlider->firstPoint = shownIndex == 0;
    startSlider->lastPoint = shownIndex + 1 == valueCount;
    if (showsTwo()) {
        endSlider->setValue(item->valueAt(item->clampValueIndex(shownIndex < 0 ? 0 : shownIndex + 1)));
        endSlider->firstPoint = shownIndex == -1;
        endSlider->lastPoint = shownIndex + 2 == valueCount;
    }
}

void EffectItemNumberControl::updateSection()
{
    const int index = getPointIndex();
    if (index == shownIndex)
        return;
    shownIndex = index;
    updateValue();
    startSlider->procPaint();
    endSlider->procPaint();
}

void EffectItemNumberControl::beginChange()
{
    auto* undo = settingComponent.edit.undoService();
    if (!undo)
        return;
    // The step stays open until the change ends: a drag or a typed entry is one step.
    undo->beginStep();
    undo->addEffectUndoUpdate(effect);
    auto scene = settingComponent.edit.currentScene();
    if (scene && settingComponent.target && !scene->selection.objects.empty())
        for (const auto& other : scene->getSelectedSameEffects(*settingComponent.target, effect))
            undo->addEffectUndoUpdate(other);
}

void EffectItemNumberControl::setPointValue(int index, double value)
{
    const auto& target = settingComponent.target;
    Edit::UpdateSection section(settingComponent.edit);
    section.updateTimeSetting = true;
    section.notifyObject = true;
    section.object = target;
    if (index < 0 || index >= static_cast<int>(item->values.size()))
        return;
    item->setValue(value, index);
    ItemValueCommit::notifyItemChange(section, target, effect, *item);
    if (!target || !section.scene || section.scene->selection.objects.empty())
        return;
    for (const auto& other : section.scene->getSelectedSameEffects(*target, effect)) {
        auto* copy = dynamic_cast<EffectItemNumber*>(ItemValueCommit::sameItem(*effect, *item, *other));
        if (copy && copy->movement == item->movement && copy->values.size() == item->values.size())
            copy->setValue(value, index);
    }
}

void EffectItemNumberControl::paintValue(Window::Painter& painter)
{
    auto& service = *settingComponent.windowService;
    const auto& format = service.controlFormat();
    int w = 0;
    int h = 0;
    painter.measureText(item->name, format, w, h);
    const int x = fullRect.x + marginWidth;
    painter.drawText(x, fullRect.y + (fullRect.h - 2 - h) / 2, std::min(w, headerWidth), h, item->name,
        service.brushes().get(Window::StyleBrushList::Text).argb(), format);
    startSlider->paint(painter);
    if (endSlider->visible)
        endSlider->paint(painter);
}

} // namespace Component
