// "方向ブラー": blurs along one direction, the taps fading out toward both ends.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "media/PixelShader.h"

namespace Effect {

class BlurDirectionFilter : public ImageFilter<SharedResourceEffect<BlurDirectionFilter>> {
public:
    struct CommonResource {
        CommonResource();
        Media::PixelShader blur; // t0; b0: offset, step, stepRatio, sampleNum
    };

    BlurDirectionFilter();
    // Range 0 gives a copy; otherwise the image grows by the direction's extent on each
    // side unless it keeps its size.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber range { items, L"範囲", 20, 0, 1000, 1 };
    EffectItemNumber angle { items, L"角度", 50, -3600, 3600, 0.01 };
    EffectItemCheck keepSize { items, L"サイズ固定", false };
};

} // namespace Effect
