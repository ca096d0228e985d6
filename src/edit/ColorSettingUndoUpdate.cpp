// Capturing, comparing and restoring the colour pane's colours for undo.
#include "edit/ColorSettingUndoUpdate.h"

#include "edit/UpdateSection.h"

namespace Component {

void ColorSettingUndoUpdate::capture(const ColorSetting& setting) { colors = setting.getColors(); }

// Compares exactly, without a tolerance, and stops at the first difference; 0 and -0 count as
// equal.
bool ColorSettingUndoUpdate::changed(ColorSettingUndoUpdate& before, ColorSettingUndoUpdate& after)
{
    for (size_t i = 0; i < before.colors.size(); ++i)
        if (!(before.colors[i] == after.colors[i]))
            return true;
    return false;
}

// Raises both section flags even if the colours already match. The target is dereferenced
// unchecked, so callers must pass a live one.
void ColorSettingUndoUpdate::restore(Edit::UpdateSection& section, const std::shared_ptr<ColorSetting>& target) const
{
    section.updateSetting = true;
    section.updateColorSetting = true;
    target->setColors(colors);
}

} // namespace Component
