// The snapshot of the colour pane's two colours that undo items keep.
#pragma once

#include <memory>

#include "edit/ColorSetting.h"

namespace Edit {
class UpdateSection;
}

namespace Component {

struct ColorSettingUndoUpdate {
    ColorSetting::Colors colors {};

    void capture(const ColorSetting& setting);
    // Any value differs; a NaN counts as a difference.
    static bool changed(ColorSettingUndoUpdate& before, ColorSettingUndoUpdate& after);
    void restore(Edit::UpdateSection& section, const std::shared_ptr<ColorSetting>& target) const;
};

} // namespace Component
