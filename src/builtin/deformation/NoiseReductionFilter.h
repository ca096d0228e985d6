// "ノイズ除去": smooths small differences between neighbouring pixels, keeping edges.
#pragma once

#include <array>
#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemNumber.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class NoiseReductionFilter : public ImageFilter<SharedResourceEffect<NoiseReductionFilter>> {
public:
    struct CommonResource {
        CommonResource();
        static constexpr int maxRange = 8;
        // b0: range (int), level, limit (float). The compute forms, one per range
        // 1 … maxRange at index range − 1, read (u1) and write (u0) the working format;
        // the pixel form reads t0 and takes any range and format.
        std::array<Media::ComputeShader, maxRange> rows;
        Media::PixelShader smooth;
    };

    NoiseReductionFilter();
    // A new image of the same size.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber strength { items, L"強さ", 100, 0, 100, 0.1 };
    EffectItemNumber range { items, L"範囲", 2, 1, 8, 1 };
    EffectItemNumber threshold { items, L"しきい値", 20, 0, 200, 1 };
};

} // namespace Effect
