// The snapshot of an effect that undo items keep: a clone of every item and the disable
// and lock flags. Items that did not change are dropped at commit, and changed texts keep
// only their changed middle.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effect/item/EffectItem.h"

namespace Edit {
class UpdateSection;
}

namespace Effect {

class EffectBase;

struct EffectUndoUpdate {
    std::vector<std::unique_ptr<EffectItem>> clones; // in item order; empty places for unchanged items
    uint8_t disable = 0;
    uint8_t lock = 0;

    void capture(const EffectBase& effect);
    // Throws "different number of items." when the effect's item count changed in between.
    static bool changed(EffectUndoUpdate& before, EffectUndoUpdate& after);
    void restore(Edit::UpdateSection& section, const std::shared_ptr<EffectBase>& target) const;
    // Whether a clone is held for item and for no other item of the effect.
    bool hasOnlyEffectItem(const EffectBase& effect, const EffectItem& item) const;
};

} // namespace Effect
