// Figure select item.
#include "effect/item/EffectItemFigureSelect.h"

namespace Effect {

// Adds a pointer to the drawing figure list to the figure-or-file choice; selection and text
// handling stay in the base.
EffectItemFigureSelect::EffectItemFigureSelect(EffectItemList& items, std::wstring name,
    const EffectItemSelect::SharedList* list, const Resource::FigureList* figures, const std::wstring* figureName,
    uint8_t type)
    : EffectItemComboFile(items, type, std::move(name), list, figureName)
    , figures(figures)
{
}

std::unique_ptr<EffectItem> EffectItemFigureSelect::clone() const
{
    // The copy shares both list pointers, so the lists must outlive it too.
    return std::unique_ptr<EffectItem>(new EffectItemFigureSelect(*this));
}

std::optional<ItemControlKind> EffectItemFigureSelect::controlKind() const { return ItemControlKind::ComboFile; }

} // namespace Effect
