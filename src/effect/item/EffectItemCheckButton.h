// A toggle shown as a button, placed between two fractions of the setting pane's row.
#pragma once

#include "effect/item/EffectItemCheck.h"

namespace Effect {

class EffectItemCheckButton : public EffectItemCheck {
public:
    EffectItemCheckButton(EffectItemList& items, std::wstring name, bool value, float rowLeft, float rowRight);
    std::unique_ptr<EffectItem> clone() const override;

    float rowLeft;
    float rowRight;

protected:
    EffectItemCheckButton(const EffectItemCheckButton&) = default;
    // Always shown, whatever `visible` holds.
    std::optional<ItemControlKind> controlKind() const override;
};

} // namespace Effect
