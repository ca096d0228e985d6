// "極座標変換": wraps the image around a centre into a disc.
#pragma once

#include <cstdint>
#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemNumber.h"
#include "media/PixelShader.h"

namespace Effect {

class PolarFilter : public ImageFilter<SharedResourceEffect<PolarFilter>> {
public:
    struct CommonResource {
        CommonResource();
        Media::PixelShader polar; // s0 mirrored across, transparent border down; b0: Constants
    };
    struct Constants {
        float rsize, offset, pix, pia, pio, kx, ky;
    };

    PolarFilter();
    Constants constantsFor(RenderContext& section, uint32_t width, uint32_t height) const;
    // A new square image of side ceil(2 × rsize), centred on the object.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber centreWidth { items, L"中心幅", 0, 0, 2000, 1 };
    EffectItemNumber zoom { items, L"拡大率", 100, 100, 800, 0.01 };
    EffectItemNumber rotation { items, L"回転", 0, -3600, 3600, 0.01 };
    EffectItemNumber swirl { items, L"渦巻", 0, -8, 8, 0.001 };
};

} // namespace Effect
