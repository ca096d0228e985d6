// Colour rows of the colour pane.
#include "ui/settings/EffectColorInputBase.h"

#include "ui/settings/EffectColorSettingComponent.h"
#include "window/StyleBrushList.h"
#include "window/control/LayoutControl.h"
#include "window/control/SliderInputControl.h"
#include "window/control/TextControl.h"

namespace Component {

// Builds the rows without names, ranges or value handlers; the derived constructor must fill these
// in.
EffectColorInputBase::EffectColorInputBase(
    Window::LayoutVector& area, EffectColorSettingComponent& pane_, int rowHeight)
    : WindowControlRenderTarget(area, 0, 0, 1, 1)
    , pane(pane_)
    , focusGroup_(std::make_shared<Control::EditFocusGroup::Members>())
{
    const int h = rowHeight;
    // Two pixels separate the rows: a height of 20 puts them at 0, 22 and 44.
    const int pitch = h + 2;
    rows = std::make_unique<Control::LayoutControl>(*this, 0, 2, 0, 0);
    for (int i = 0; i < 3; ++i) {
        labels[size_t(i)] = std::make_unique<Control::TextControl>(*rows, 0, i * pitch, h, h, L"", 1);
        auto slider = std::make_unique<Control::SliderInputControl>(*rows, h, i * pitch, h);
        slider->buttonsAlwaysShown = true;
        slider->onChangeBegin = [this](Control::SliderInputControl&) { pane.beginGesture(); };
        slider->onChangeEnd = [this](Control::SliderInputControl&) { pane.endGesture(); };
        // The list holds plain pointers to the sliders' edits and is shared by all three, so each
        // field can reach the others through its group.
        focusGroup_->push_back(slider->edit.get());
        slider->edit->joinGroup(focusGroup_);
        sliders[size_t(i)] = std::move(slider);
    }
}

// Sliders and labels go before rows, because they were created with it as their parent.
EffectColorInputBase::~EffectColorInputBase()
{
    for (auto& slider : sliders)
        slider.reset();
    for (auto& label : labels)
        label.reset();
    rows.reset();
}

void EffectColorInputBase::updateValues()
{
    // Read again at each call, so a changed option takes effect with the next update. Without a
    // stored setting both are 0: the pointer stays visible and the bar is shown.
    const bool hidePointer = Control::SliderInputControl::setting("SlideMouseHidden", 0) != 0;
    const bool hideBar = Control::SliderInputControl::setting("SliderCursorHidden", 0) != 0;
    for (auto& slider : sliders) {
        slider->hidePointerWhileDragging = hidePointer;
        slider->positionBar = !hideBar;
    }
}

void EffectColorInputBase::procMove()
{
    // The container comes first, as the labels and sliders are placed inside it.
    rows->updateLayout();
    for (size_t i = 0; i < 3; ++i) {
        labels[i]->updateLayout();
        sliders[i]->updateLayout();
        sliders[i]->procMove();
    }
}

void EffectColorInputBase::procPaint()
{
    if (!canPaint())
        return;
    {
        // The inner block ends this painter before the labels and sliders paint themselves over
        // the background.
        auto painter = beginDraw();
        if (!painter)
            return;
        painter->fillRect(fullRect.x, fullRect.y, fullRect.w, fullRect.h, color(Window::StyleBrushList::Grouping));
    }
    for (size_t i = 0; i < 3; ++i) {
        labels[i]->procPaint();
        sliders[i]->procPaint();
    }
}

} // namespace Component
