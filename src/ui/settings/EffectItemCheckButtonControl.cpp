// The toggle button row.
#include "ui/settings/EffectItemCheckButtonControl.h"
#include "ui/settings/SettingText.h"

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "ui/settings/EffectSetting.h"
#include "window/control/CheckTextButtonControl.h"

namespace Component {

// Fills the row's share of the block with one toggle button that carries the item's name. A click
// on the button goes to commit(), the row's own clickAction to toggle(). The button has to exist
// before updateValue() runs, because box() dereferences it.
EffectItemCheckButtonControl::EffectItemCheckButtonControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemToggleControl(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
{
    placeInRow(item->rowLeft, item->rowRight);
    button = std::make_unique<Control::CheckTextButtonControl>(*this, valueMarginLeft, 0, -marginWidth, -2);
    button->text = SettingText::effect(item->name);
    button->setClickCallback([this](Control::CheckButtonControl&) { commit(); });
    clickAction = [this] { toggle(); };
    updateValue();
}

EffectItemCheckButtonControl::~EffectItemCheckButtonControl() = default;

Control::CheckButtonControl& EffectItemCheckButtonControl::box() { return *button; }

// Stays empty because the button shows the item's name as its own text.
void EffectItemCheckButtonControl::paintValue(Window::Painter&) { }

} // namespace Component
