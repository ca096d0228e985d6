// The row part of a button item: a push button that runs the item's callback, or the
// action the effect gave the row; buttons share a row by their fractions. The row itself
// changes nothing in the project.
#pragma once

#include <functional>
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
    // Runs onClick instead of the item's callback from now on, and takes presses.
    void setAction(std::function<void()> onClick);

    std::unique_ptr<Control::TextButtonControl> button;

private:
    std::function<void()> action_;
};

} // namespace Component
