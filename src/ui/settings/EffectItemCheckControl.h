// The row of a check item: a square box and the item's name; a press anywhere on the
// row toggles it as one undoable edit.
#pragma once

#include <memory>

#include "effect/item/EffectItemCheck.h"
#include "ui/settings/EffectItemControl.h"

namespace Control {
class CheckButtonControl;
}

namespace Component {

class EffectItemCheckControl : public EffectItemControl<Effect::EffectItemCheck> {
public:
    EffectItemCheckControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemCheckControl() override;

    void updateValue() override;
    void paintValue(Window::Painter& painter) override;
    void paintControls() override;
    void procMove() override;
    // Flips the state and commits it, as a click on the checkBox does.
    void toggle();
    // Commits the state the checkBox shows.
    void commit();

    std::unique_ptr<Control::CheckButtonControl> checkBox;
};

} // namespace Component
