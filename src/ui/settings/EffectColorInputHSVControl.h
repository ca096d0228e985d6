// The H, S and V rows of the colour pane: hue in degrees, saturation and value in
// percent, each to one decimal.
#pragma once

#include "ui/settings/EffectColorInputBase.h"

namespace Component {

class EffectColorInputHSVControl : public EffectColorInputBase {
public:
    EffectColorInputHSVControl(Window::LayoutVector& area, EffectColorSettingComponent& pane, int rowHeight);

    void updateValues() override;
    // A row's value (degrees or percent): that one of hue, saturation and value changes,
    // the other two stay as they are.
    void setComponent(size_t component, double shown);
};

} // namespace Component
