// The row of a number item: a name button and one slider for the value at the point
// the pane shows, or two (this point and the next) when the section view asks for it.
// A drag or a typed entry is one undo step, copied to the other selected objects.
#pragma once

#include <functional>
#include <memory>

#include "effect/item/EffectItemNumber.h"
#include "ui/settings/EffectItemControl.h"

namespace Effect {
class MovementBase;
}

namespace Window {
class BaseMenu;
}

namespace Control {
class SliderInputControl;
}

namespace Component {

class EffectItemNumberControl : public EffectItemControl<Effect::EffectItemNumber> {
public:
    EffectItemNumberControl(
        EffectSetting& block, const std::shared_ptr<Effect::EffectBase>& effect, Effect::EffectItem& item);
    ~EffectItemNumberControl() override;

    void procMove() override;
    void procLButtonDown(int x, int y) override;
    void procMouseMove(int x, int y) override;
    // Over the name: the movement and its settings; over its icon: what the icon does.
    void procHover() override;
    void updateSection() override;
    void updateValue() override;
    void paintValue(Window::Painter& painter) override;
    void paintControls() override;

    // Shows and takes the item's values in other units (the movie input's play position
    // in frames): both sliders get the mapping, then their range again through it.
    void setValueFormat(
        std::function<double(double, bool)> toShown, std::function<double(double, bool)> fromShown, double step);

    bool showsTwo() const;
    int getPointIndex() const;
    // Writes one point value of the item (and of the same items of the other selected
    // objects) in its own update section.
    void setPointValue(int index, double value);

    // The movement menu of the name button: the movements, the flags the current one
    // offers, its settings and the movement group.
    void showMovementMenu();
    // The icon at the right of the name: none, the time-control editor or the movement's
    // settings dialog.
    enum class NameIcon { none, timeControl, settings };
    NameIcon nameIcon() const;
    Window::MouseRect nameIconRect() const;
    std::wstring nameToolTip() const;
    // What a press on the icon does.
    void runIconAction();
    void fillMovementMenu(Window::BaseMenu& menu);
    // Gives the item (or its enabled group) another movement, on every selected object.
    void updateMovement(const Effect::MovementBase* movement);
    // Flips one movement flag of the item (or its enabled group), on every selected object.
    void updateMovementFlag(int bit);

    int valueCount = 0;
    int shownIndex = 0;
    std::unique_ptr<Control::SliderInputControl> startSlider;
    std::unique_ptr<Control::SliderInputControl> endSlider;

private:
    void beginChange();
    // The item's range, through the slider's value format when it has one.
    void setRangeOf(Control::SliderInputControl& slider) const;
    std::pair<int, int> pointer_ { -1, -1 }; // the last pointer position, from the row's corner
};

} // namespace Component
