// The row of an integer item: the name and a slider with an edit field that takes
// arithmetic. One drag or one typed entry is one undo step, copied to the same item of
// the other selected objects.
#pragma once

#include <memory>

#include "effect/item/EffectItemInteger.h"
#include "ui/settings/EffectItemControl.h"

namespace Control {
class SliderInputControl;
}

namespace Component {

class EffectItemIntegerControl : public EffectItemControl<Effect::EffectItemInteger> {
public:
    EffectItemIntegerControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemIntegerControl() override;

    void updateValue() override;
    void procMove() override;
    void paintValue(Window::Painter& painter) override;
    void paintControls() override;

    // The slider value as the item stores it: the nearest integer, halves away from zero.
    static int32_t toInteger(double value);

    std::unique_ptr<Control::SliderInputControl> slider;

protected:
    // The edit gesture: its start records undo, each change writes, its end commits.
    virtual void beginChange();
    virtual void changeValue(int32_t value);
    void endChange();
};

} // namespace Component
