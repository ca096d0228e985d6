// "波紋": rings that travel outwards from a centre the user drags on the preview.
#pragma once

#include <cstdint>
#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/anchor/MoveXYAnchorEffect.h"
#include "effect/item/EffectItemInteger.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "media/PixelShader.h"

namespace Effect {

class RippleFilter : public ImageFilter<SharedResourceEffect<RippleFilter, MoveXYAnchorEffect>> {
public:
    struct CommonResource {
        CommonResource();
        Media::PixelShader ripple; // s0 linear, transparent border; b0: Constants
    };
    // The shader's block.
    struct Constants {
        float center[2];
        float multiply[2];
        float offset;
        int32_t rippleNum, interval, amplifier;
    };

    RippleFilter();
    Constants constantsFor(RenderContext& section, uint32_t width, uint32_t height) const;
    // A new image of the same size.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber centreX { items, L"中心X", 0, -5000, 5000, 0.1 };
    EffectItemNumber centreY { items, L"中心Y", 0, -5000, 5000, 0.1 };
    EffectItemNumberGroup group { items, L"Group", { &centreX, &centreY }, true };
    EffectItemNumber width { items, L"幅", 30, 1, 400, 0.1 };
    EffectItemNumber height { items, L"高さ", 15, -400, 400, 0.1 };
    EffectItemNumber speed { items, L"速度", 150, -2000, 2000, 0.1 };
    EffectItemInteger count { items, L"波紋数", 0, 0, 100 };
    EffectItemInteger spacing { items, L"波紋間隔", 0, 0, 100 };
    EffectItemInteger amplification { items, L"増幅減衰回数", 0, -100, 100 };
};

} // namespace Effect
