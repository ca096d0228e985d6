// Figure select item.
#include "effect/item/EffectItemFigureSelect.h"

namespace Effect {

EffectItemFigureSelect::EffectItemFigureSelect(EffectItemList& items, std::wstring name,
    const EffectItemSelect::SharedList* list, const Resource::FigureList* figures, const std::wstring* figureName,
    uint8_t type)
    : EffectItemComboFile(items, type, std::move(name), list, figureName)
    , figures(figures)
{
}

std::unique_ptr<EffectItem> EffectItemFigureSelect::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemFigureSelect(*this));
}

std::shared_ptr<ItemControl> EffectItemFigureSelect::createControl(
    ItemControlParent& parent, const std::shared_ptr<EffectBase>& effect)
{
    return makeControl(ItemControlKind::ComboFile, parent, effect);
}

} // namespace Effect
