// Choice item shown as buttons.
#include "effect/item/EffectItemSelectButton.h"

namespace Effect {

// Works as the plain choice item does, with its own type code and control kind, and carries two
// row fractions that are stored as given, without a range check.
EffectItemSelectButton::EffectItemSelectButton(EffectItemList& items, std::wstring name, int32_t defaultValue,
    std::shared_ptr<SharedList> list, float rowLeft, float rowRight)
    : EffectItemSelect(items, typeSelectButton, std::move(name), defaultValue, list.get(), list)
    , rowLeft(rowLeft)
    , rowRight(rowRight)
{
}

std::unique_ptr<EffectItem> EffectItemSelectButton::clone() const
{
    // Without this override a clone would be a plain EffectItemSelect and lose both fractions.
    return std::unique_ptr<EffectItem>(new EffectItemSelectButton(*this));
}

std::optional<ItemControlKind> EffectItemSelectButton::controlKind() const { return ItemControlKind::SelectButton; }

} // namespace Effect
