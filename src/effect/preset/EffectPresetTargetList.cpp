// Lookup in the preset target list.
#include "effect/preset/EffectPresetTargetList.h"

namespace Effect {

const EffectPresetTargetList::Entry* EffectPresetTargetList::findTarget(const std::wstring& effectName) const
{
    for (const auto& entry : entries)
        if (entry.effectName == effectName)
            return &entry;
    return nullptr;
}

} // namespace Effect
