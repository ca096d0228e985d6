// Single-line text item.
#include "effect/item/EffectItemString.h"

#include "foundation/StringHelper.h"

namespace Effect {

// Holds one text, wide in memory and narrow in the value text. Nothing is escaped in either
// direction, unlike in EffectItemText, so a line break would go out as it is. The caller picks the
// type code, which lets one class serve several item types.
EffectItemString::EffectItemString(EffectItemList& items, std::wstring name, std::wstring text, uint8_t type)
    : EffectItem(items, type, std::move(name))
    , text(std::move(text))
{
}

void EffectItemString::copyValue(const EffectItem& other) { text = other.to<EffectItemString>().text; }

bool EffectItemString::equals(const EffectItem& other) const { return text == other.to<EffectItemString>().text; }

std::unique_ptr<EffectItem> EffectItemString::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemString(*this));
}

std::string EffectItemString::toString() const { return System::toNarrow(text); }

void EffectItemString::fromString(std::string_view value) { text = System::toWide(value); }

// The type code plays no part here: script values ask for the same control as plain strings.
std::optional<ItemControlKind> EffectItemString::controlKind() const { return ItemControlKind::String; }

} // namespace Effect
