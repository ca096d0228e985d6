// A check box of a script dialog, whose value the script reads as 0 or 1.
#pragma once

#include "effect/item/EffectItemCheck.h"

namespace Effect {

class EffectItemCheckInteger : public EffectItemCheck {
public:
    EffectItemCheckInteger(EffectItemList& items, std::wstring name, bool value);
    std::unique_ptr<EffectItem> clone() const override;

protected:
    EffectItemCheckInteger(const EffectItemCheckInteger&) = default;
};

} // namespace Effect
