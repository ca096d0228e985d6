// "色ずれ": two of the three colour channels shifted in opposite directions along an
// angle, like a misregistered print.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemSelect.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class ColorShiftFilter : public ImageFilter<SharedResourceEffect<ColorShiftFilter>> {
public:
    struct CommonResource {
        CommonResource();
        // t0, s0 linear with a transparent border; b0: inverseSize, offset, offsetR, offsetG,
        // offsetB, alpha, mode
        Media::PixelShader shift;
        // t0; b0: offset, offsetR, offsetG, offsetB in whole pixels (int2 each), alpha, mode
        Media::PixelShader wholeShift;
        // The same for working-format images, compute: u0 target, u1 source; b0: offset,
        // shift of the pair's first channel (int2 each), pair, alpha, mode
        Media::ComputeShader wholeShiftRows;
    };

    ColorShiftFilter();
    // A new image grown on each side by the shift (unless the section keeps the size);
    // the growth is symmetric, so the drawing centre stays.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber width { items, L"ずれ幅", 5, 0, 2000, 0.1 };
    EffectItemNumber angle { items, L"角度", 90, -3600, 3600, 0.01 };
    EffectItemNumber strength { items, L"強さ", 100, 0, 100, 1 };
    EffectItemSelect kind;
};

} // namespace Effect
