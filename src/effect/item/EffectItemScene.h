// A scene of the project, by number; always shown.
#pragma once

#include "effect/item/EffectItemInteger.h"

namespace Effect {

class EffectItemScene : public EffectItemInteger {
public:
    EffectItemScene(EffectItemList& items, std::wstring name, int32_t defaultValue, int32_t minValue, int32_t maxValue);
    std::unique_ptr<EffectItem> clone() const override;

protected:
    EffectItemScene(const EffectItemScene&) = default;
    std::optional<ItemControlKind> controlKind() const override;
};

} // namespace Effect
