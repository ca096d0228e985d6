// "リサイズ": rescales the object's image, by percentages or to a size in pixels.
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

class ResizeFilter : public ImageFilter<SharedResourceEffect<ResizeFilter>> {
public:
    struct CommonResource {
        CommonResource();
        Media::PixelShader nearest; // b0: inverseRatio (float2)
        // Halves working-format images (u1) into u0: the filtered resize at exactly 2:1.
        Media::ComputeShader half;
    };

    // The new size of a width × height image at the scales (sx, sy), each side rounded
    // and then brought within the largest image as one factor, so the aspect stays; a
    // side below 1 gives 0 × 0. bounded tells whether the limit cut the size.
    struct Size {
        uint32_t width = 0, height = 0;
        bool bounded = false;
    };
    static Size targetSize(uint32_t width, uint32_t height, double sx, double sy, uint32_t limit);

    ResizeFilter();
    // Scales of 1 return the source itself; a size below one pixel returns no image.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber scale { items, L"拡大率", 100, 0, 10000, 0.001 };
    EffectItemNumber x { items, L"X", 100, 0, 10000, 0.001 };
    EffectItemNumber y { items, L"Y", 100, 0, 10000, 0.001 };
    EffectItemCheck noInterpolation { items, L"補間なし", false };
    EffectItemCheck pixelSize { items, L"ピクセル数でサイズ指定", false };

private:
    // The last size warned about, so a still setting warns once and not every frame.
    uint64_t warned = ~uint64_t { 0 };
};

} // namespace Effect
