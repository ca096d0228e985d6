// Effect::ItemRefresh.
#include "builtin/common/ItemRefresh.h"

#include "edit/EditEvent.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectEvent.h"

namespace Effect {

bool ItemRefresh::onItemChanged(EffectEvent& event)
{
    if (event.code != EffectEvent::itemChanged)
        return false;
    // An item change that is no EditEvent, or one without a section, has no pane flags to set; it
    // still counts as handled and returns true.
    if (auto* edit = dynamic_cast<Edit::EditEvent*>(&event); edit && edit->section) {
        Edit::UpdateSection& section = *edit->section;
        section.resetSetting = true;
        section.updateTimeSetting = true;
        section.updateColorSetting = true;
        section.updateTextSetting = true;
    }
    return true;
}

} // namespace Effect
