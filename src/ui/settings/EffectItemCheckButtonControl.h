// The row of a check-button item: a toggle button with the item's name, taking its
// share of the row so that several can stand side by side.
#pragma once

#include "effect/item/EffectItemCheckButton.h"
#include "ui/settings/EffectItemControl.h"

namespace Component {

class EffectItemCheckButtonControl : public EffectItemControl<Effect::EffectItemCheckButton> {
public:
    EffectItemCheckButtonControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);

    void updateValue() override;
    void paintValue(Window::Painter& painter) override;
    void toggle();

    bool checked = false;
};

} // namespace Component
