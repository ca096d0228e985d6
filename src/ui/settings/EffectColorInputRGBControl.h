// The R, G and B rows of the colour pane: the colour's bytes, 0 to 255.
#pragma once

#include "ui/settings/EffectColorInputBase.h"

namespace Component {

class EffectColorInputRGBControl : public EffectColorInputBase {
public:
    EffectColorInputRGBControl(Window::LayoutVector& area, EffectColorSettingComponent& pane, int rowHeight);

    void updateValues() override;
    // A row's value: its channel becomes that byte. The slider has already put the value
    // on its step (a typed 12.7 is 13), so every way of entering it agrees.
    void setChannel(size_t channel, double byte);
};

} // namespace Component
