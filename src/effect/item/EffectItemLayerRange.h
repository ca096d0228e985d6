// The number of layers a control object governs.
#pragma once

#include "effect/item/EffectItemInteger.h"

namespace Effect {

class EffectItemLayerRange : public EffectItemInteger {
public:
    EffectItemLayerRange(EffectItemList& items, std::wstring name, int32_t defaultValue, int32_t minValue,
        int32_t maxValue, bool visible = true);
    std::unique_ptr<EffectItem> clone() const override;

protected:
    EffectItemLayerRange(const EffectItemLayerRange&) = default;
    // Shown where an integer would be.
    std::optional<ItemControlKind> controlKind() const override;
};

} // namespace Effect
