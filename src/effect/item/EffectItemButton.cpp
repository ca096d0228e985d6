// Push button item.
#include "effect/item/EffectItemButton.h"

namespace Effect {

// Implements an item that carries no value: copying or reading text into it changes nothing, any
// two compare equal, and its text is empty. What it does hold is a callback and a row span.
EffectItemButton::EffectItemButton(
    EffectItemList& items, std::wstring name, std::function<void()> callback, float rowLeft, float rowRight)
    : EffectItem(items, typeButton, std::move(name))
    , callback(std::move(callback))
    , rowLeft(rowLeft)
    , rowRight(rowRight)
{
}

void EffectItemButton::copyValue(const EffectItem&) { }

bool EffectItemButton::equals(const EffectItem&) const { return true; }

std::unique_ptr<EffectItem> EffectItemButton::clone() const
{
    // The copy includes the callback, so a pointer captured in it still refers to the original
    // target.
    return std::unique_ptr<EffectItem>(new EffectItemButton(*this));
}

std::string EffectItemButton::toString() const { return {}; }

void EffectItemButton::fromString(std::string_view) { }

std::optional<ItemControlKind> EffectItemButton::controlKind() const { return ItemControlKind::Button; }

} // namespace Effect
