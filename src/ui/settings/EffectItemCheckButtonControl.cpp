// The toggle button row.
#include "ui/settings/EffectItemCheckButtonControl.h"
#include "ui/settings/SettingText.h"

#include "edit/EditService.h"
#include "edit/UpdateSection.h"
#include "ui/settings/EffectSetting.h"
#include "window/control/CheckTextButtonControl.h"

namespace Component {

EffectItemCheckButtonControl::EffectItemCheckButtonControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemControl(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
{
    layoutStart = item->rowLeft;
    layoutEnd = item->rowRight;
    // Buttons that share a row meet without a double margin between them.
    valueMarginLeft = item->rowLeft > 0.0f ? 0 : marginWidth;
    button = std::make_unique<Control::CheckTextButtonControl>(*this, valueMarginLeft, 0, -marginWidth, -2);
    button->text = SettingText::effect(item->name);
    button->setClickCallback([this](Control::CheckButtonControl&) { commit(); });
    clickAction = [this] { toggle(); };
    updateValue();
}

EffectItemCheckButtonControl::~EffectItemCheckButtonControl() = default;

void EffectItemCheckButtonControl::updateValue() { button->on = item->value != 0; }

void EffectItemCheckButtonControl::procMove() { button->updateLayout(); }

void EffectItemCheckButtonControl::toggle()
{
    button->on = !button->on;
    commit();
}

void EffectItemCheckButtonControl::commit()
{
    const bool value = button->on;
    {
        Edit::UpdateSection section(settingComponent.edit);
        setItemValue(value, section, [](Effect::EffectItemCheckButton& target, bool on) { target.value = on ? 1 : 0; });
        updateValue();
    }
    repaint();
}

void EffectItemCheckButtonControl::paintValue(Window::Painter&) { }

void EffectItemCheckButtonControl::paintControls() { button->procPaint(); }

} // namespace Component
