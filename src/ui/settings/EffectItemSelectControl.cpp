// The select row.
#include "ui/settings/EffectItemSelectControl.h"

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingText.h"
#include "window/StyleBrushList.h"
#include "window/WindowService.h"
#include "window/control/TextButtonWheelControl.h"

namespace Component {

using Effect::EffectItemSelect;

// A name cell and a list button make up the row. The list itself, its opening and its wheel steps
// come from the shared list code, which calls select with the chosen key. select writes the value
// in an edit section, updates the button text and repaints once that section has closed.
EffectItemSelectControl::EffectItemSelectControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemControl(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
{
    button = std::make_unique<Control::TextButtonWheelControl>(
        *this, marginWidth + headerWidth + marginWidth, 0, -marginWidth, -2, 1);
    // Needs the button to exist already, and a non-null window service, since both are
    // dereferenced here.
    bindListButton(*button, *settingComponent.windowService);
    updateValue();
}

EffectItemSelectControl::~EffectItemSelectControl() { button.reset(); }

// Throws std::out_of_range when the item's value is not among its choices.
void EffectItemSelectControl::updateValue() { button->text = getEntryName(item->list->choices, item->value); }

void EffectItemSelectControl::procMove() { button->updateLayout(); }

void EffectItemSelectControl::paintValue(Window::Painter& painter)
{
    const Window::MouseRect area = valueArea();
    const uint32_t body = settingComponent.windowService->brushes().get(Window::StyleBrushList::ButtonBody).argb();
    // The cell is filled before the name is drawn, or the fill would cover the text.
    painter.fillRect(area.x, area.y, headerWidth, area.h, body);
    paintText(painter, SettingText::effect(item->name), 0, headerWidth, true);
}

void EffectItemSelectControl::paintControls() { button->procPaint(); }

void EffectItemSelectControl::select(int key)
{
    {
        Edit::UpdateSection section(settingComponent.edit);
        setItemValue(key, section, [](EffectItemSelect& target, int chosen) {
            target.value = target.list->choices.count(chosen) ? chosen : target.list->smallestValue(0);
            // Text kept for an unlisted value is dropped, as the value now comes from the list or
            // from its fallback.
            target.unlistedText.clear();
        });
        updateValue();
    }
    repaint();
}

} // namespace Component
