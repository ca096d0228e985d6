// "ラスター": shifts each row (or column) sideways along a scrolling sine wave.
#pragma once

#include <cstdint>
#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class RasterFilter : public ImageFilter<SharedResourceEffect<RasterFilter>> {
public:
    struct CommonResource {
        CommonResource();
        // [vertical][random]; t1 the random table for the random forms; b0: Constants.
        Media::PixelShader shaders[2][2];
        // The same for working-format images: u0 the result, u1 the image, t0 the table.
        Media::ComputeShader rows[2][2];
    };
    struct Constants {
        int32_t type;
        float offset, length, cycle, PI2divideRange, divideRange;
    };

    RasterFilter();
    // A width of 0 or a wavelength of 0 returns the source itself; otherwise a new image
    // grown by twice the width across the waves (the same size in a frame-sized pass).
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber amplitude { items, L"横幅", 100, 0, 2000, 1 };
    EffectItemNumber wavelength { items, L"高さ", 100, 0, 2000, 1 };
    EffectItemNumber period { items, L"周期", 1, -40, 40, 0.01 };
    EffectItemCheck vertical { items, L"縦ラスター", false };
    EffectItemCheck randomAmplitude { items, L"ランダム振幅", false };
};

} // namespace Effect
