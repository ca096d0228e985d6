// H, S and V rows.
#include "ui/settings/EffectColorInputHSVControl.h"

#include <algorithm>

#include "ui/settings/EffectColorSettingComponent.h"
#include "window/control/SliderInputControl.h"
#include "window/control/TextControl.h"

namespace Component {

namespace {
// Slider units for a pane value of 1: the pane keeps 0..1, so hue 0.5 shows as 180 and saturation
// 0.5 as 50.
constexpr double scale[3] = { 360.0, 100.0, 100.0 };
}

EffectColorInputHSVControl::EffectColorInputHSVControl(
    Window::LayoutVector& area, EffectColorSettingComponent& pane_, int rowHeight)
    : EffectColorInputBase(area, pane_, rowHeight)
{
    const wchar_t* names[3] = { L"H", L"S", L"V" };
    const float values[3] = { pane.hue, pane.saturation, pane.value };
    for (size_t i = 0; i < 3; ++i) {
        labels[i]->text = names[i];
        // The range and start value are set before the change handler is attached, so building the
        // rows cannot write a colour back to the pane.
        sliders[i]->setRange(values[i] * scale[i], 0, scale[i], 0.1);
        sliders[i]->onValueChange
            = [this, i](Control::SliderInputControl& slider) { setComponent(i, slider.getValue()); };
    }
    EffectColorInputBase::updateValues();
}

// Replaces one component and passes the other two on as the pane holds them, so they suffer no
// slider rounding. An H of 90 becomes 0.25.
void EffectColorInputHSVControl::setComponent(size_t component, double shown)
{
    float hsv[3] = { pane.hue, pane.saturation, pane.value };
    hsv[component] = std::clamp(float(shown / scale[component]), 0.0f, 1.0f);
    pane.setHsv(hsv[0], hsv[1], hsv[2]);
    pane.applyColor();
}

void EffectColorInputHSVControl::updateValues()
{
    EffectColorInputBase::updateValues();
    const float values[3] = { pane.hue, pane.saturation, pane.value };
    for (size_t i = 0; i < 3; ++i) {
        sliders[i]->setValue(values[i] * scale[i]);
        sliders[i]->procPaint();
    }
}

} // namespace Component
