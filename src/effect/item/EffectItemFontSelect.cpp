// Font family item.
#include "effect/item/EffectItemFontSelect.h"

#include "effect/item/FontSelectList.h"
#include "foundation/StringHelper.h"

namespace Effect {

EffectItemFontSelect::EffectItemFontSelect(
    EffectItemList& items, std::wstring name, const std::optional<std::wstring>& family)
    : EffectItemSelect(
        items, typeFontSelect, std::move(name), FontSelectList::defaultIndex(), &FontSelectList::get(), nullptr)
{
    if (family)
        selectFamily(*family);
}

std::unique_ptr<EffectItem> EffectItemFontSelect::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemFontSelect(*this));
}

void EffectItemFontSelect::selectFamily(const std::wstring& family)
{
    if (list->contains(family)) {
        value = list->findValue(family);
        unlistedText.clear();
    } else {
        value = notInstalled;
        unlistedText = family;
    }
}

void EffectItemFontSelect::fromString(std::string_view text)
{
    // An empty text names no family: the value stays, as for any choice.
    if (!text.empty())
        selectFamily(System::toWide(text));
}

std::wstring EffectItemFontSelect::familyName() const
{
    // Fills the list, under its lock, should this item predate the fonts: a render
    // thread then never reads the list while another thread fills it.
    FontSelectList::get();
    const auto found = list->choices.find(value);
    return found != list->choices.end() ? std::wstring(found->second) : unlistedText;
}

std::optional<ItemControlKind> EffectItemFontSelect::controlKind() const { return ItemControlKind::FontSelect; }

} // namespace Effect
