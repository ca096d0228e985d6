// Check box item.
#include "effect/item/EffectItemCheck.h"

#include "effect/item/ItemText.h"

namespace Effect {

// Keeps a yes/no value as 0 or 1 and converts it to and from text. The protected constructor takes
// the type code, so derived check items reuse this storage and differ in code and control.
EffectItemCheck::EffectItemCheck(EffectItemList& items, std::wstring name, bool value, bool visible)
    : EffectItemCheck(items, typeCheck, std::move(name), value, visible)
{
}

EffectItemCheck::EffectItemCheck(EffectItemList& items, uint8_t type, std::wstring name, bool value, bool visible)
    : EffectItem(items, type, std::move(name))
    , value(value ? 1 : 0)
    , visible(visible ? 1 : 0)
{
}

// Only the value moves; visible stays as this item was built.
void EffectItemCheck::copyValue(const EffectItem& other) { value = other.to<EffectItemCheck>().value; }

bool EffectItemCheck::equals(const EffectItem& other) const { return value == other.to<EffectItemCheck>().value; }

std::unique_ptr<EffectItem> EffectItemCheck::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemCheck(*this));
}

std::string EffectItemCheck::toString() const { return value ? "1" : "0"; }

// "5" stores 1 and "0" stores 0, so equals can compare the bytes directly.
void EffectItemCheck::fromString(std::string_view text) { value = ItemText::parseDecimal(text) != 0 ? 1 : 0; }

std::optional<ItemControlKind> EffectItemCheck::controlKind() const
{
    if (!visible)
        return std::nullopt;
    return ItemControlKind::Check;
}

} // namespace Effect
