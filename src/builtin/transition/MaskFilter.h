// "マスク": multiplies the object by the brightness of a figure, an image or a scene.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/MaskShapeEffect.h"
#include "builtin/common/SharedResourceEffect.h"
#include "media/PixelShader.h"

namespace Effect {

class BokashiFilter;

class MaskFilter : public ImageFilter<SharedResourceEffect<MaskFilter, MaskShapeEffect>> {
public:
    // The mask pass and the blur that softens masks, made once for the prototype and
    // shared. t0 the image, t1 the mask, s0 a sampler with a transparent border; b0:
    // offset, inverseMaskSize (float2), angleS, angleC, inverted (float).
    struct CommonResource {
        CommonResource();
        Media::PixelShader sample;
        std::shared_ptr<BokashiFilter> blur;
    };

    MaskFilter();
    // Asks the caches for the mask's file or scene ahead of the frame.
    void preInputVideo(RenderContext& section) override;
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    // After the mask shape's items.
    EffectItemCheck fitImage { items, L"元のサイズに合わせる", false };
};

} // namespace Effect
