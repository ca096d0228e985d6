// Lookup in the preset target list.
#include "effect/preset/EffectPresetTargetList.h"

#include "foundation/Exception.h"

namespace Effect {

const EffectPresetTargetList::Entry* EffectPresetTargetList::findTarget(const std::wstring& effectName) const
{
    for (const auto& entry : entries)
        if (entry.effectName == effectName)
            return &entry;
    return nullptr;
}

EffectPresetTargetList::Entry& EffectPresetTargetList::getTarget(const std::wstring& effectName)
{
    for (auto& entry : entries)
        if (entry.effectName == effectName)
            return entry;
    throw System::Exception(
        "Effect::EffectPresetTargetList::getTarget", "not found effect preset target.", L"%ls", effectName.c_str());
}

} // namespace Effect
