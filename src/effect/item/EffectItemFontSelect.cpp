// Font family item.
#include "effect/item/EffectItemFontSelect.h"

#include "effect/item/FontSelectList.h"

namespace Effect {

EffectItemFontSelect::EffectItemFontSelect(
    EffectItemList& items, std::wstring name, const std::optional<std::wstring>& family)
    : EffectItemSelect(items, typeFontSelect, std::move(name),
        family ? FontSelectList::get().findValue(*family) : FontSelectList::defaultIndex(), &FontSelectList::get(),
        nullptr)
{
}

std::unique_ptr<EffectItem> EffectItemFontSelect::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemFontSelect(*this));
}

ItemControlKind EffectItemFontSelect::controlKind() const { return ItemControlKind::FontSelect; }

} // namespace Effect
