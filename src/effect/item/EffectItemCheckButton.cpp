// Toggle button item.
#include "effect/item/EffectItemCheckButton.h"

namespace Effect {

// Adds a row span and a button control to the check item, whose value handling it inherits
// unchanged. It passes visible as true and its own type code to the base.
EffectItemCheckButton::EffectItemCheckButton(
    EffectItemList& items, std::wstring name, bool value, float rowLeft, float rowRight)
    : EffectItemCheck(items, typeCheckButton, std::move(name), value, true)
    , rowLeft(rowLeft)
    , rowRight(rowRight)
{
}

std::unique_ptr<EffectItem> EffectItemCheckButton::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemCheckButton(*this));
}

std::optional<ItemControlKind> EffectItemCheckButton::controlKind() const { return ItemControlKind::CheckButton; }

} // namespace Effect
