// "色調補正": brightness, contrast, hue, luminance and saturation in one pass.
#pragma once

#include <memory>

#include "builtin/color/ColorMatrix.h"
#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class ColorFilter : public ImageFilter<SharedResourceEffect<ColorFilter>> {
public:
    struct CommonResource {
        CommonResource();
        Media::PixelShader correct; // ColorMatrix: t0; b0: ColorMatrix::Block
        // The same for working-format images (u0 target, u1 source), the flags of the block
        // fixed in each: clear pixels kept, and clamped or not.
        Media::ComputeShader correctRows, correctClampedRows;
    };

    // What the pixels follow for the items' values: colour' = yccToRgb(Y × luminance,
    // CbCr turned by hue × chroma) when processYUV, then × contrast + brightness,
    // clamped to 0..1 when processSaturate.
    struct Constants {
        float brightness, contrast, hue, luminance, chroma;
        int32_t processSaturate, processYUV;
        float pad;
    };
    static Constants constantsFor(
        double brightness, double contrast, double hueDegrees, double luminance, double saturation, bool saturate);
    // The same folded into the shader's block.
    static ColorMatrix::Block blockFor(const Constants& constants);

    ColorFilter();
    // Always a new image of the source's size.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber brightness { items, L"明るさ", 100, 0, 200, 0.01 };
    EffectItemNumber contrast { items, L"コントラスト", 100, 0, 200, 0.01 };
    EffectItemNumber hue { items, L"色相", 0, -3600, 3600, 0.01 };
    EffectItemNumber luminance { items, L"輝度", 100, 0, 200, 0.01 };
    EffectItemNumber saturation { items, L"彩度", 100, 0, 200, 0.01 };
    EffectItemCheck saturate { items, L"飽和する", true };
};

} // namespace Effect
