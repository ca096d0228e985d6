// "シャープ": sharpens by unsharp masking against a box-blurred copy.
#pragma once

#include <memory>

#include "builtin/blur/BokashiFilter.h"
#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemNumber.h"
#include "media/PixelShader.h"

namespace Effect {

class ShapeFilter : public ImageFilter<SharedResourceEffect<ShapeFilter>> {
public:
    struct CommonResource {
        CommonResource();
        Media::PixelShader sharpen; // t0 image, t1 blurred; b0: level (float)
        std::shared_ptr<BokashiFilter> blur; // the ぼかし filter's prototype
    };

    ShapeFilter();
    // A new image of the same size.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber strength { items, L"強さ", 50, 0, 800, 0.1 };
    EffectItemNumber range { items, L"範囲", 5, 0, 100, 1 };
};

} // namespace Effect
