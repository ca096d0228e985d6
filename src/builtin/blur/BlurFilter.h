// "放射ブラー": a zoom blur toward a centre point. Other effects call radialBlur on the
// registered prototype with their own centre and range.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "media/PixelShader.h"

namespace Effect {

class BlurFilter : public ImageFilter<SharedResourceEffect<BlurFilter>> {
public:
    // The largest side a grown image may take.
    static constexpr int maxSide = 16384;

    struct CommonResource {
        CommonResource();
        Media::PixelShader blur; // t0; b0: sampleNum, sampleStep, center, offset
    };

    BlurFilter();
    Image filterImage(RenderContext& section, Image image) override;

    // A new image of the source zoomed toward (image centre + (x, y)) by up to rangePercent
    // percent. Without keepSize the image grows to where the zoom takes its corners (at
    // most maxSide a side), and drawingCentre (x, y of the section's drawing centre) moves
    // so the unchanged pixels stay in place. The caller keeps the source.
    std::unique_ptr<Media::ResourceBuffer> radialBlur(const Media::ResourceBuffer& source, float* drawingCentre,
        double rangePercent, double x, double y, bool keepSize);

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber range { items, L"範囲", 20, 0, 80, 0.01 };
    EffectItemNumber centreX { items, L"X", 0, -2000, 2000, 0.1 };
    EffectItemNumber centreY { items, L"Y", 0, -2000, 2000, 0.1 };
    EffectItemCheck keepSize { items, L"サイズ固定", false };
};

} // namespace Effect
