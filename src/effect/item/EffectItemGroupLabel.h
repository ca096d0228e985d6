// A heading that folds the items after it; only its folded state is stored.
#pragma once

#include "effect/item/EffectItem.h"

namespace Effect {

class EffectItemGroupLabel : public EffectItem {
public:
    // An empty name only ends the current group.
    EffectItemGroupLabel(EffectItemList& items, std::wstring name, bool folded = false);

    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    std::unique_ptr<EffectItem> clone() const override;
    std::string toString() const override;
    void fromString(std::string_view text) override;

protected:
    EffectItemGroupLabel(const EffectItemGroupLabel&) = default;
};

} // namespace Effect
