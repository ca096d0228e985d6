// The R, G and B rows of the colour pane: the colour's bytes, 0 to 255.
#pragma once

#include "ui/settings/EffectColorInputBase.h"

namespace Component {

class EffectColorInputRGBControl : public EffectColorInputBase {
public:
    EffectColorInputRGBControl(Window::LayoutVector& area, EffectColorSettingComponent& pane, int rowHeight);

    void updateValues() override;
    // A row's value: its channel becomes the whole byte below it. A byte is a count, so a
    // typed 12.7 is 12: the slider drops a typed fraction too, and the row shows the byte
    // the colour holds.
    void setChannel(size_t channel, double byte);
};

} // namespace Component
