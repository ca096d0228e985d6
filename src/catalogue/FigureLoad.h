// The figure input: draws a built-in figure or an SVG figure file.
#pragma once

#include <memory>

#include "catalogue/InputSources.h"
#include "catalogue/NotifyingItem.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemFigureSelect.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

// The definition: display name, catalogue values and the items in file order.
class FigureLoad : public EffectBase {
public:
    FigureLoad();
    std::shared_ptr<EffectBase> createInstance() override;

    // No name given: the circle.
    Notifying<EffectItemFigureSelect> figure { items, L"図形の種類", &InputSources::figureNames(),
        InputSources::figureList() };
    EffectItemNumber size { items, L"サイズ", 100, 0, 4000, 1 };
    EffectItemNumber aspect { items, L"縦横比", 0, -100, 100, 0.01 };
    EffectItemNumber lineWidth { items, L"ライン幅", 4000, 0, 4000, 1 };
    EffectItemColor color { items, L"色", 0xff, 0xff, 0xff };
    EffectItemCheck roundCorners { items, L"角を丸くする", false };
};

} // namespace Effect
