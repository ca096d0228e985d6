// "グラデーション": a two-colour gradient laid over the object where it is opaque, by
// blend mode, around a centre the preview's anchor moves.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/anchor/MoveXYAnchorEffect.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/item/EffectItemSelect.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class GradationFilter : public ImageFilter<SharedResourceEffect<GradationFilter, MoveXYAnchorEffect>> {
public:
    struct CommonResource {
        CommonResource();
        // t0; b0: col0, col1, offset, direction, range, type, alpha, blend
        Media::PixelShader gradient;
        // The same over working-format images by the plain over (blend 0).
        Media::ComputeShader overRows;
    };

    struct Constants {
        float col0[4], col1[4];
        float offset[2], direction[2];
        float range;
        int32_t type;
        float alpha;
        int32_t blend;
    };

    GradationFilter();
    // Always a new image of the source's size with the source's alpha.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber strength { items, L"強さ", 100, 0, 100, 0.1 };
    EffectItemNumber centreX { items, L"中心X", 0, -5000, 5000, 0.1 };
    EffectItemNumber centreY { items, L"中心Y", 0, -5000, 5000, 0.1 };
    EffectItemNumberGroup group { items, L"Group", { &centreX, &centreY }, true };
    EffectItemNumber angle { items, L"角度", 0, -3600, 3600, 0.01 };
    EffectItemNumber width { items, L"幅", 100, 0, 2000, 1 };
    EffectItemSelect blend;
    EffectItemSelect shape;
    EffectItemColor startColor { items, L"開始色", 255, 255, 255, false, EffectItem::typeColorOptional };
    EffectItemColor endColor { items, L"終了色", 0, 0, 0, true, EffectItem::typeColorOptional };
};

} // namespace Effect
