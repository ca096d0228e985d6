// A choice from a list shown as buttons, placed between two fractions of the row.
#pragma once

#include "effect/item/EffectItemSelect.h"

namespace Effect {

class EffectItemSelectButton : public EffectItemSelect {
public:
    EffectItemSelectButton(EffectItemList& items, std::wstring name, int32_t defaultValue,
        std::shared_ptr<SharedList> list, float rowLeft, float rowRight);
    std::unique_ptr<EffectItem> clone() const override;

    float rowLeft;
    float rowRight;

protected:
    EffectItemSelectButton(const EffectItemSelectButton&) = default;
    std::optional<ItemControlKind> controlKind() const override;
};

} // namespace Effect
