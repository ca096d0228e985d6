// The select button and its choice menu.
#include "ui/settings/EffectItemSelectButtonControl.h"

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "ui/settings/EffectItemSelectBase.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingText.h"
#include "window/PopupMenu.h"
#include "window/control/TextButtonControl.h"

namespace Component {

using Effect::EffectItemSelectButton;

// One button shows the current choice and opens a popup menu built afresh on each press. A picked
// entry goes through select, which stores the key in an edit section, refreshes the button text
// and then repaints. The item's value has to be a key of its choice list, even at construction,
// because updateValue looks the name up and a missing key throws.
EffectItemSelectButtonControl::EffectItemSelectButtonControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemControl(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
{
    // The item's left and right fractions give this button its part of a row that several buttons
    // can share.
    placeInRow(item->rowLeft, item->rowRight);
    button = std::make_unique<Control::TextButtonControl>(*this, valueMarginLeft, 0, -marginWidth, -2, 1);
    button->onClick = [this](Control::ButtonControl&) {
        Window::PopupMenu menu;
        fillChoiceMenu(menu);
        menu.show();
    };
    updateValue();
}

EffectItemSelectButtonControl::~EffectItemSelectButtonControl() { button.reset(); }

void EffectItemSelectButtonControl::updateValue()
{
    button->text = EffectItemSelectBase::getEntryName(item->list->choices, item->value);
}

void EffectItemSelectButtonControl::procMove() { button->updateLayout(); }

void EffectItemSelectButtonControl::paintControls() { button->procPaint(); }

void EffectItemSelectButtonControl::fillChoiceMenu(Window::BaseMenu& menu)
{
    // The map is ordered, so entries appear by ascending key.
    for (const auto& [key, name] : item->list->choices) {
        const int chosen = key;
        menu.insertItem(SettingText::effect(name ? name : L""), [this, chosen] { select(chosen); })
            .setRadioCheck()
            .setChecked(key == item->value);
    }
}

void EffectItemSelectButtonControl::select(int key)
{
    {
        Edit::UpdateSection section(settingComponent.edit);
        // The key is checked against the target's own list, not this row's. With choices 0, 1 and
        // 2, key 1 is stored as it is, while key 5 is replaced by smallestValue(0).
        setItemValue(key, section, [](EffectItemSelectButton& target, int chosen) {
            target.value = target.list->choices.count(chosen) ? chosen : target.list->smallestValue(0);
            target.unlistedText.clear();
        });
        // The text is read back from the stored value, so a replaced key shows the name of what
        // was really stored.
        updateValue();
    }
    repaint();
}

} // namespace Component
