// A toggle shown as a button, placed between two fractions of the setting pane's row.
#pragma once

#include "effect/item/EffectItemCheck.h"

namespace Effect {

class EffectItemCheckButton : public EffectItemCheck {
public:
    EffectItemCheckButton(EffectItemList& items, std::wstring name, bool value, float rowLeft, float rowRight);
    std::unique_ptr<EffectItem> clone() const override;
    // Always shown, whatever `visible` holds.
    std::shared_ptr<ItemControl> createControl(
        ItemControlParent& parent, const std::shared_ptr<EffectBase>& effect) override;

    float rowLeft;
    float rowRight;

protected:
    EffectItemCheckButton(const EffectItemCheckButton&) = default;
};

} // namespace Effect
