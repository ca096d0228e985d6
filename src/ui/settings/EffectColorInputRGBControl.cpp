// R, G and B rows.
#include "ui/settings/EffectColorInputRGBControl.h"

#include <algorithm>
#include <cmath>

#include "media/ColorConversion.h"
#include "ui/settings/EffectColorSettingComponent.h"
#include "window/control/SliderInputControl.h"
#include "window/control/TextControl.h"

namespace Component {

namespace {
// Reduces the colour's three floats to the bytes the rows show. Alpha takes no part.
std::array<uint8_t, 3> bytesOf(const EffectColorSettingComponent::Color& c)
{
    const Media::RGB8 b = Media::toRgb8({ c.r, c.g, c.b });
    return { b.r, b.g, b.b };
}
} // namespace

EffectColorInputRGBControl::EffectColorInputRGBControl(
    Window::LayoutVector& area, EffectColorSettingComponent& pane_, int rowHeight)
    : EffectColorInputBase(area, pane_, rowHeight)
{
    const wchar_t* names[3] = { L"R", L"G", L"B" };
    const auto bytes = bytesOf(pane.current);
    for (size_t i = 0; i < 3; ++i) {
        labels[i]->text = names[i];
        // The range and starting value are set before the handler below is attached, so this call
        // cannot reach setChannel.
        sliders[i]->setRange(bytes[i], 0, 255, 1);
        sliders[i]->typedValuesTruncated = true;
        sliders[i]->onValueChange
            = [this, i](Control::SliderInputControl& slider) { setChannel(i, slider.getValue()); };
    }
    EffectColorInputBase::updateValues();
}

void EffectColorInputRGBControl::setChannel(size_t channel, double byte)
{
    // Works on a copy, because setColor compares the new colour with pane.current and ignores it
    // when the bytes are equal.
    EffectColorSettingComponent::Color c = pane.current;
    // The fraction goes before the clamp: 300.9 becomes 300, then 255, and is stored as 1.0.
    const float v = float(std::clamp(std::trunc(byte), 0.0, 255.0)) / 255.0f;
    (channel == 0 ? c.r : channel == 1 ? c.g : c.b) = v;
    pane.setColor(c);
    // Runs even when setColor kept the old colour. With no target it refreshes the rows, so a
    // typed fraction gives way to the byte held.
    pane.applyColor();
}

void EffectColorInputRGBControl::updateValues()
{
    EffectColorInputBase::updateValues();
    const auto bytes = bytesOf(pane.current);
    for (size_t i = 0; i < 3; ++i) {
        sliders[i]->setValue(bytes[i]);
        sliders[i]->procPaint();
    }
}

} // namespace Component
