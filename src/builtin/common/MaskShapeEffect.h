// The effects that work through a mask shape laid on the frame (the mask filter, the
// partial filter): the shape's items and the picture it covers the frame with.
#pragma once

#include <cstdint>
#include <memory>

#include "catalogue/InputSources.h"
#include "effect/anchor/MoveXYAnchorEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemMaskSelect.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "media/ResourceBuffer.h"

namespace Effect {

class BokashiFilter;

class MaskShapeEffect : public MoveXYAnchorEffect {
public:
    // The mask at one frame: its picture, the size it covers on the frame before it is
    // turned, and the turn in radians.
    struct Placement {
        std::shared_ptr<Media::ResourceBuffer> picture; // null: the source gave none
        double width = 0, height = 0;
        double angle = 0;
    };

    // The items keep this order in files: the effect's own come after them.
    EffectItemNumber x;
    EffectItemNumber y;
    EffectItemNumberGroup group { items, L"Group", { &x, &y }, true };
    EffectItemNumber rotation { items, L"回転", 0, -3600, 3600, 0.01 };
    EffectItemNumber size { items, L"サイズ", 100, 0, 4000, 1 };
    EffectItemNumber aspect { items, L"縦横比", 0, -100, 100, 0.01 };
    EffectItemNumber blur { items, L"ぼかし", 0, 0, 1000, 1 };
    // Built before the check it names, which the constructor hands over by address.
    EffectItemMaskSelect source { items, L"マスクの種類", &InputSources::figureNames(), InputSources::figureList(),
        &fitScene };
    EffectItemCheck fitScene { items, L"シーンの長さを合わせる", false };
    EffectItemCheck invert { items, L"マスクの反転", false };

protected:
    // positionStep: the step of the X and Y items.
    MaskShapeEffect(const wchar_t* name, uint8_t type, uint8_t mediaType, uint8_t effectClass, const wchar_t* category,
        double positionStep);

    // The picture of the mask's source rendered within maskSize × maskSize pixels, softened
    // by the blur item through softener (its edge one of BokashiFilter's edge modes), and
    // the size it covers with the shape's aspect d (-1..1: narrower above 0, lower below).
    Placement placeMask(RenderContext& section, int maskSize, double d, BokashiFilter& softener, int edge) const;
};

} // namespace Effect
