// The row of a check item: a square box and the item's name; a press anywhere on the
// row toggles it as one undoable edit.
#pragma once

#include "effect/item/EffectItemCheck.h"
#include "ui/settings/EffectItemControl.h"

namespace Component {

class EffectItemCheckControl : public EffectItemControl<Effect::EffectItemCheck> {
public:
    EffectItemCheckControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);

    void updateValue() override;
    void paintValue(Window::Painter& painter) override;
    void toggle();

    bool checked = false;
};

} // namespace Component
