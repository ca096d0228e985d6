// The row part of a button item: a push button that runs the effect's action; buttons
// share a row by their fractions. The row itself changes nothing in the project.
#pragma once

#include <memory>

#include "effect/item/EffectItemButton.h"
#include "ui/settings/EffectItemControl.h"

namespace Control {
class TextButtonControl;
}

namespace Component {

class EffectItemButtonControl : public EffectItemControl<Effect::EffectItemButton> {
public:
    EffectItemButtonControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemButtonControl() override;

    void procMove() override;
    void paintControls() override;

    std::unique_ptr<Control::TextButtonControl> button;
};

} // namespace Component
