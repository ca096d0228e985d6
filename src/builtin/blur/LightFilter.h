// "ライト": a coloured light inside the image's opaque area and a glow around it.
#pragma once

#include <memory>

#include "builtin/blur/BokashiFilter.h"
#include "builtin/common/ImageFilter.h"
#include "builtin/common/RegisteredEffect.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemNumber.h"
#include "media/PixelShader.h"

namespace Effect {

class LightFilter : public ImageFilter<SharedResourceEffect<LightFilter>> {
public:
    // b0 of both: color (float4), level.
    struct CommonResource {
        CommonResource();
        Media::PixelShader fromAlpha;
        Media::PixelShader transparency;
    };

    LightFilter();
    // The source lit from inside; with an outer glow, a new image grown by the spread on
    // every side holding the glow and the lit source over it.
    std::unique_ptr<Media::ResourceBuffer> filterImage(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;
    void createCommonResource() override;
    void shareResource(EffectBase& prototype) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber strength { items, L"強さ", 100, 0, 300, 0.1 };
    EffectItemNumber spread { items, L"拡散", 25, 0, 500, 1 };
    EffectItemNumber ratio { items, L"比率", 0, -100, 100, 0.1 };
    EffectItemCheck backlight { items, L"逆光", false };
    EffectItemColor color { items, L"色", 0xff, 0xff, 0xff };

private:
    BorrowedEffect<BokashiFilter> blur_ { L"ぼかし" };
};

} // namespace Effect
