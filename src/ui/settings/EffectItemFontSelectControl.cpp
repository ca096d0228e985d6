// The font row: the list of families and the font menu.
#include "ui/settings/EffectItemFontSelectControl.h"

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "effect/item/FontSelectList.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingText.h"
#include "window/PopupMenu.h"
#include "window/control/TextButtonControl.h"
#include "window/control/TextButtonWheelControl.h"

namespace Component {

using Effect::EffectItemFontSelect;

// Offers fonts in two ways that meet in select: the list button gives a list index, the font menu
// a family name that selectFamily first turns into an index. select writes the index inside an
// update section, refreshes the caption and repaints.
EffectItemFontSelectControl::EffectItemFontSelectControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemListRowControl(block_, effect_, item_)
{
    // Read once while the row is built; fillFontMenu tests the hook again for itself.
    label->enabled = bool(settingComponent.fontMenu);
    label->onClick = [this](Control::ButtonControl&) {
        Window::PopupMenu menu;
        fillFontMenu(menu);
        menu.show();
    };
    updateValue();
}

// A family this machine lacks shows the name the project keeps for it.
void EffectItemFontSelectControl::updateValue()
{
    button->text
        = item->list->choices.count(item->value) ? getEntryName(item->list->choices, item->value) : item->familyName();
}

void EffectItemFontSelectControl::select(int key)
{
    {
        // The inner block closes the section before repaint, so the row is redrawn after the
        // change has ended.
        Edit::UpdateSection section(settingComponent.edit);
        setItemValue(key, section, [](EffectItemFontSelect& target, int chosen) {
            // The key is checked against the target's own list; one it lacks gives that list's
            // smallest value.
            target.value = target.list->choices.count(chosen) ? chosen : target.list->smallestValue(0);
            target.unlistedText.clear();
        });
        updateValue();
    }
    repaint();
}

void EffectItemFontSelectControl::selectFamily(const std::wstring& family)
{
    const auto& list = *item->list;
    // An empty or unknown name goes through select as well, so the fallback is written like any
    // other choice.
    if (family.empty() || !list.contains(family)) {
        select(Effect::FontSelectList::defaultIndex());
        return;
    }
    select(list.findValue(family));
}

void EffectItemFontSelectControl::fillFontMenu(Window::BaseMenu& menu)
{
    if (!settingComponent.fontMenu)
        return;
    settingComponent.fontMenu(menu, item->familyName(), [this](const std::wstring& family) { selectFamily(family); });
}

} // namespace Component
