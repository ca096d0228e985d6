// "単色化": pulls every pixel towards one colour in Y, Cb, Cr, keeping its brightness
// if asked.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemNumber.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class MonochromeFilter : public ImageFilter<SharedResourceEffect<MonochromeFilter>> {
public:
    struct CommonResource {
        CommonResource();
        Media::PixelShader monochrome; // ColorMatrix: t0; b0: ColorMatrix::Block
        // The same for working-format images (u0 target, u1 source), without the block's flags.
        Media::ComputeShader monochromeRows;
    };

    MonochromeFilter();
    // Always a new image of the source's size.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber strength { items, L"強さ", 100, 0, 100, 0.1 };
    EffectItemColor color { items, L"色", 255, 255, 255 };
    EffectItemCheck keepLuminance { items, L"輝度を保持する", true };
};

} // namespace Effect
