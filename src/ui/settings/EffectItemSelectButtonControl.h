// The row part of a select-button item: one button showing the current choice that
// opens a menu of all choices; buttons share a row by their fractions.
#pragma once

#include <memory>

#include "effect/item/EffectItemSelectButton.h"
#include "ui/settings/EffectItemControl.h"

namespace Window {
class BaseMenu;
}

namespace Control {
class TextButtonControl;
}

namespace Component {

class EffectItemSelectButtonControl : public EffectItemControl<Effect::EffectItemSelectButton> {
public:
    EffectItemSelectButtonControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemSelectButtonControl() override;

    void updateValue() override;
    void procMove() override;
    void paintControls() override;
    // One radio entry per choice, the current one marked.
    void fillChoiceMenu(Window::BaseMenu& menu);
    void select(int key);

    std::unique_ptr<Control::TextButtonControl> button;
};

} // namespace Component
