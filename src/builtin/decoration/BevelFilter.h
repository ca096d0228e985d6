// "凸エッジ": shades the inner edge of the opaque area as if it were raised, lit from
// an angle.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemNumber.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class BevelFilter : public ImageFilter<SharedResourceEffect<BevelFilter>> {
public:
    // b0: step (float2), depth, sampleNum.
    struct CommonResource {
        CommonResource();
        Media::PixelShader bevel;
        Media::ComputeShader bevelRows; // the same for working-format images
    };

    BevelFilter();
    // A new image of the source's size; the source itself when the width leaves no samples.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber width { items, L"幅", 4, 0, 100, 1 };
    EffectItemNumber height { items, L"高さ", 1, 0, 3, 0.01 };
    EffectItemNumber angle { items, L"角度", 45, -3600, 3600, 0.01 };
};

} // namespace Effect
