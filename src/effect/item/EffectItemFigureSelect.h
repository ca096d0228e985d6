// The figure of the figure input (code 13) or a figure parameter of a script (code 17).
#pragma once

#include "effect/item/EffectItemComboFile.h"

namespace Resource {
class FigureList;
} // namespace Resource

namespace Effect {

class EffectItemFigureSelect : public EffectItemComboFile {
public:
    // list: the figure list's names; figures: the figure list that draws them (not owned).
    // Without a figure name the item starts at figure 1; an unknown name throws.
    EffectItemFigureSelect(EffectItemList& items, std::wstring name, const EffectItemSelect::SharedList* list,
        const Resource::FigureList* figures, const std::wstring* figureName = nullptr, uint8_t type = typeFigureSelect);

    std::unique_ptr<EffectItem> clone() const override;

    const Resource::FigureList* figures;

protected:
    EffectItemFigureSelect(const EffectItemFigureSelect&) = default;
    std::optional<ItemControlKind> controlKind() const override;
};

} // namespace Effect
