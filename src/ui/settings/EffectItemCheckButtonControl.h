// The row of a check-button item: a toggle button with the item's name, taking its
// share of the row so that several can stand side by side.
#pragma once

#include <memory>

#include "effect/item/EffectItemCheckButton.h"
#include "ui/settings/EffectItemToggleControl.h"

namespace Control {
class CheckTextButtonControl;
}

namespace Component {

class EffectItemCheckButtonControl : public EffectItemToggleControl<Effect::EffectItemCheckButton> {
public:
    EffectItemCheckButtonControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemCheckButtonControl() override;

    void paintValue(Window::Painter& painter) override;

    std::unique_ptr<Control::CheckTextButtonControl> button;

protected:
    Control::CheckButtonControl& box() override;
};

} // namespace Component
