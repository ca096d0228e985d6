// The effects and items a preset may store, offered by the preset dialog: one entry per
// distinct effect name of the chain from the chosen effect on.
#pragma once

#include <string>
#include <vector>

#include "effect/item/PresetTarget.h"

namespace Effect {

class EffectPresetTargetList {
public:
    struct Entry {
        std::wstring effectName;
        bool inSelfRange = false;
        std::vector<PresetTarget> items;
    };

    // The entry of that effect; null when none.
    const Entry* findTarget(const std::wstring& effectName) const;

    std::vector<Entry> entries;
};

} // namespace Effect
