// Layer range item of control objects.
#include "effect/item/EffectItemLayerRange.h"

namespace Effect {

// An integer item with its own type code and control kind; the value, its text form and its
// visibility rule come from EffectItemInteger.
EffectItemLayerRange::EffectItemLayerRange(
    EffectItemList& items, std::wstring name, int32_t defaultValue, int32_t minValue, int32_t maxValue, bool visible)
    : EffectItemInteger(items, std::move(name), defaultValue, minValue, maxValue, visible, typeLayerRange)
{
}

std::unique_ptr<EffectItem> EffectItemLayerRange::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemLayerRange(*this));
}

std::optional<ItemControlKind> EffectItemLayerRange::controlKind() const
{
    // The base only decides whether a control is shown; its kind is replaced below.
    if (!EffectItemInteger::controlKind())
        return std::nullopt;
    return ItemControlKind::LayerRange;
}

} // namespace Effect
