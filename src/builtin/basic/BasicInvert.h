// "反転": flips the image, inverts its luma, hue or transparency.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "media/PixelShader.h"

namespace Effect {

class BasicInvert : public ImageFilter<SharedResourceEffect<BasicInvert>> {
public:
    // The three shaders, made once for the prototype and shared by its instances.
    struct CommonResource {
        CommonResource();
        Media::PixelShader flip; // b0: offset, step (int2)
        Media::PixelShader lumaHue; // b0: offset, step, invert (float)
        Media::PixelShader alpha;
    };

    BasicInvert();
    // Up to three passes (flip, luma and hue, alpha), each into a new image; with
    // every item off the source itself comes back.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemCheck flipVertical { items, L"上下反転", false };
    EffectItemCheck flipHorizontal { items, L"左右反転", false };
    EffectItemCheck invertLuma { items, L"輝度反転", false };
    EffectItemCheck invertHue { items, L"色相反転", false };
    EffectItemCheck invertAlpha { items, L"透明度反転", false };
};

} // namespace Effect
