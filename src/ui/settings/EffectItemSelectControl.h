// The row of a select item: the name, centred on a button-coloured label, and a list
// button with the item's choices.
#pragma once

#include <memory>

#include "effect/item/EffectItemSelect.h"
#include "ui/settings/EffectItemControl.h"
#include "ui/settings/EffectItemSelectBase.h"

namespace Control {
class TextButtonWheelControl;
}

namespace Component {

class EffectItemSelectControl : public EffectItemControl<Effect::EffectItemSelect>, public EffectItemSelectBase {
public:
    EffectItemSelectControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemSelectControl() override;

    void select(int key) override;
    const std::map<int32_t, const wchar_t*>& choices() const override { return item->list->choices; }
    int currentKey() const override { return item->value; }
    void updateValue() override;
    void procMove() override;
    void paintValue(Window::Painter& painter) override;
    void paintControls() override;

    std::unique_ptr<Control::TextButtonWheelControl> button;
};

} // namespace Component
