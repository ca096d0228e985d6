// The list rows whose name is a button of its own (combo file, font, mask source): the
// name button on the left, the list button with the choices on the right. What the
// name button does is the row's own.
#pragma once

#include <memory>

#include "ui/settings/EffectItemControl.h"
#include "ui/settings/EffectItemSelectBase.h"
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingText.h"
#include "window/control/TextButtonControl.h"
#include "window/control/TextButtonWheelControl.h"

namespace Component {

template <class T> class EffectItemListRowControl : public EffectItemControl<T>, public EffectItemSelectBase {
public:
    EffectItemListRowControl(
        EffectSetting& block_, const std::shared_ptr<Effect::EffectBase>& effect_, Effect::EffectItem& item_)
        : EffectItemControl<T>(block_, effect_, item_, block_.settingComponent.itemHeight + 2)
    {
        const int margin = this->marginWidth;
        const int header = this->headerWidth;
        label = std::make_unique<Control::TextButtonControl>(*this, margin, 0, header, -2, 1);
        label->text = SettingText::effect(this->item->name);
        button = std::make_unique<Control::TextButtonWheelControl>(*this, margin + header + margin, 0, -margin, -2, 1);
        bindListButton(*button, *this->settingComponent.windowService);
    }
    ~EffectItemListRowControl() override
    {
        button.reset();
        label.reset();
    }

    void procMove() override
    {
        label->updateLayout();
        button->updateLayout();
    }
    void paintControls() override
    {
        label->procPaint();
        button->procPaint();
    }

    std::unique_ptr<Control::TextButtonControl> label;
    std::unique_ptr<Control::TextButtonWheelControl> button;
};

} // namespace Component
