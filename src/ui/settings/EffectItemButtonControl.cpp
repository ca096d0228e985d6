// The button row.
#include "ui/settings/EffectItemButtonControl.h"

#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingText.h"
#include "window/control/TextButtonControl.h"

namespace Component {

EffectItemButtonControl::EffectItemButtonControl(
    EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
    : EffectItemControl(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
{
    placeInRow(item->rowLeft, item->rowRight);
    button = std::make_unique<Control::TextButtonControl>(*this, valueMarginLeft, 0, -marginWidth, -2, 1);
    button->text = SettingText::effect(item->name);
    button->enabled = bool(item->callback);
    button->onClick = [this](Control::ButtonControl&) {
        // The action may change the project and so have the pane rebuilt: nothing of
        // this row is touched after it.
        if (auto action = action_ ? action_ : item->callback)
            action();
    };
}

void EffectItemButtonControl::setAction(std::function<void()> onClick)
{
    action_ = std::move(onClick);
    button->enabled = action_ || item->callback;
}

EffectItemButtonControl::~EffectItemButtonControl() { button.reset(); }

void EffectItemButtonControl::procMove() { button->updateLayout(); }

void EffectItemButtonControl::paintControls() { button->procPaint(); }

} // namespace Component
