// Whole-number item.
#include "effect/item/EffectItemInteger.h"

#include "effect/item/ItemText.h"

namespace Effect {

// Stores a whole number with its default and range and converts it to and from decimal text. The
// range is only carried along: neither the constructor nor fromString limits the value to it.
EffectItemInteger::EffectItemInteger(EffectItemList& items, std::wstring name, int32_t defaultValue, int32_t minValue,
    int32_t maxValue, bool visible, uint8_t type)
    : EffectItem(items, type, std::move(name))
    , value(defaultValue)
    , defaultValue(defaultValue)
    , minValue(minValue)
    , maxValue(maxValue)
    , visible(visible ? 1 : 0)
{
}

void EffectItemInteger::copyValue(const EffectItem& other)
{
    // visible stays as it is: a copy takes the value, its default and its range, not whether a
    // control is shown.
    const auto& source = other.to<EffectItemInteger>();
    value = source.value;
    defaultValue = source.defaultValue;
    minValue = source.minValue;
    maxValue = source.maxValue;
}

// Compares the value alone, so items with different ranges or defaults can still be equal.
bool EffectItemInteger::equals(const EffectItem& other) const { return value == other.to<EffectItemInteger>().value; }

std::unique_ptr<EffectItem> EffectItemInteger::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemInteger(*this));
}

std::string EffectItemInteger::toString() const { return ItemText::formatDecimal(value); }

void EffectItemInteger::fromString(std::string_view text) { value = ItemText::parseDecimal(text); }

std::optional<ItemControlKind> EffectItemInteger::controlKind() const
{
    if (!visible || type == typeHiddenInteger)
        return std::nullopt;
    return ItemControlKind::Integer;
}

} // namespace Effect
