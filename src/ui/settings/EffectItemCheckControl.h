// The row of a check item: a square box and the item's name; a press anywhere on the
// row toggles it as one undoable edit.
#pragma once

#include <memory>

#include "effect/item/EffectItemCheck.h"
#include "ui/settings/EffectItemToggleControl.h"

namespace Component {

class EffectItemCheckControl : public EffectItemToggleControl<Effect::EffectItemCheck> {
public:
    EffectItemCheckControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemCheckControl() override;

    void paintValue(Window::Painter& painter) override;

    std::unique_ptr<Control::CheckButtonControl> checkBox;

protected:
    Control::CheckButtonControl& box() override { return *checkBox; }
};

} // namespace Component
