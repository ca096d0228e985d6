// The row of a check-button item: a toggle button with the item's name, taking its
// share of the row so that several can stand side by side.
#pragma once

#include <memory>

#include "effect/item/EffectItemCheckButton.h"
#include "ui/settings/EffectItemControl.h"

namespace Control {
class CheckTextButtonControl;
}

namespace Component {

class EffectItemCheckButtonControl : public EffectItemControl<Effect::EffectItemCheckButton> {
public:
    EffectItemCheckButtonControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemCheckButtonControl() override;

    void updateValue() override;
    void paintValue(Window::Painter& painter) override;
    void paintControls() override;
    void procMove() override;
    // Flips the state and commits it, as a click on the button does.
    void toggle();
    // Commits the state the button shows.
    void commit();

    std::unique_ptr<Control::CheckTextButtonControl> button;
};

} // namespace Component
