// Three numeric rows of the colour pane, each a label and a slider with its field and
// step buttons: R, G, B or H, S, V. A slider gesture from press to release is one undo
// step; the derived classes give the labels, ranges and what a value does.
#pragma once

#include <array>
#include <memory>

#include "window/WindowControlRenderTarget.h"
#include "window/control/EditFocusGroup.h"

namespace Control {
class LayoutControl;
class SliderInputControl;
class TextControl;
}

namespace Component {

class EffectColorSettingComponent;

class EffectColorInputBase : public Window::WindowControlRenderTarget {
public:
    EffectColorInputBase(Window::LayoutVector& area, EffectColorSettingComponent& pane, int rowHeight);
    ~EffectColorInputBase() override;

    void procPaint() override;
    void procMove() override;
    // Shows the current values; the slider options follow the object setting pane's.
    virtual void updateValues();

    std::unique_ptr<Control::LayoutControl> rows;
    std::array<std::unique_ptr<Control::TextControl>, 3> labels;
    std::array<std::unique_ptr<Control::SliderInputControl>, 3> sliders;

protected:
    EffectColorSettingComponent& pane;

private:
    std::shared_ptr<Control::EditFocusGroup::Members> focusGroup_;
};

} // namespace Component
