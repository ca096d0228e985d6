// "レンズブラー": a convolution with the outline of a chosen figure, over the image's
// colours raised through the exponential curve so bright spots spread into the figure's
// shape. Large kernels work on a reduced image.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "catalogue/InputSources.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemFigureSelect.h"
#include "effect/item/EffectItemNumber.h"
#include "media/PixelShader.h"

namespace Effect {

class BokehFilter : public ImageFilter<SharedResourceEffect<BokehFilter>> {
public:
    // Kernels of this side and more are taken over a reduced image.
    static constexpr int reducedKernel = 80;

    struct CommonResource {
        CommonResource();
        Media::PixelShader grow; // t0, t1 mask; b0: offset, step, ratio, sampleNum
        Media::PixelShader keep;
        Media::PixelShader reduced; // also s0
    };

    BokehFilter();
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber range { items, L"範囲", 5, 0, 1000, 1 };
    EffectItemNumber lightStrength { items, L"光の強さ", 32, 0, 60, 0.1 };
    EffectItemFigureSelect figure { items, L"形状", &InputSources::figureNames(), InputSources::figureList() };
    EffectItemCheck keepSize { items, L"サイズ固定", false };

private:
    // The chosen figure as a side × side image whose alpha weighs the taps.
    std::unique_ptr<Media::ResourceBuffer> figureMask(const RenderContext& section, uint32_t side) const;
};

} // namespace Effect
