// What the setting pane's tests read of the pane: whether a rebuild it asked for is still
// waiting for the main loop.
#pragma once

#include "ui/settings/SettingComponent.h"

namespace Component {

struct SettingComponentProbe {
    static bool isRebuildPending(const SettingComponent& pane) { return pane.rebuildPending_; }
};

} // namespace Component
