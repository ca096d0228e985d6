// What the time-control pane's tests reach of the pane: its curve editor and its title bar.
#pragma once

#include "ui/settings/EffectTimeSettingComponent.h"
#include "ui/settings/EffectTimeSettingControl.h"
#include "window/control/WindowTitleControl.h"

namespace Component {

struct EffectTimeSettingComponentProbe {
    static EffectTimeSettingControl& editor(EffectTimeSettingComponent& pane) { return *pane.editor_; }
    static WindowTitleControl& titleBar(EffectTimeSettingComponent& pane) { return *pane.titleBar_; }
};

} // namespace Component
