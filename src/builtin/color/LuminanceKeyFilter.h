// "ルミナンスキー": makes pixels transparent by their brightness.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemSelect.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class LuminanceKeyFilter : public ImageFilter<SharedResourceEffect<LuminanceKeyFilter>> {
public:
    struct CommonResource {
        CommonResource();
        Media::PixelShader key; // t0; b0: offset, range, sign, bias, folded, stepped
        // The same for working-format images (u0 target, u1 source), one a form: a slope on
        // the luminance less the reference, a slope on the distance from it, a step on it.
        Media::ComputeShader keyRows, foldedRows, steppedRows;
    };

    LuminanceKeyFilter();
    // Always a new image of the source's size.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber reference { items, L"基準輝度", 2048, -4096, 8192, 1 };
    EffectItemNumber range { items, L"輝度範囲", 512, 0, 4096, 1 };
    EffectItemSelect mode;
};

} // namespace Effect
