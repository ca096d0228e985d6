// "境界ぼかし": fades the image toward its rectangle's edges, or softens the edge of
// its opaque area.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "media/PixelShader.h"

namespace Effect {

class BorderBlurFilter : public ImageFilter<SharedResourceEffect<BorderBlurFilter>> {
public:
    // b0 of all four is the shared image block: range (int2), divive (float2).
    struct CommonResource {
        CommonResource();
        Media::PixelShader edge; // t0
        Media::PixelShader combine; // t0 source, t1 box-blurred alpha
        Media::PixelShader alphaHorizontal; // t0
        Media::PixelShader alphaVertical; // t0
    };

    BorderBlurFilter();
    // Always a new image of the source's size.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber range { items, L"範囲", 5, 0, 1000, 1 };
    EffectItemNumber aspect { items, L"縦横比", 0, -100, 100, 0.01 };
    EffectItemCheck alphaEdge { items, L"透明度の境界をぼかす", false };
};

} // namespace Effect
