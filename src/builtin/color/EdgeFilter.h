// "エッジ抽出": the outlines of the image's brightness, alpha or colour, in one colour.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "catalogue/NotifyingItem.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemNumber.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class EdgeFilter : public ImageFilter<SharedResourceEffect<EdgeFilter>> {
public:
    // b0 of all six: color (float4), limit, ratio. The compute forms are for
    // working-format images, the pixel forms for any other.
    struct CommonResource {
        CommonResource();
        Media::PixelShader colorEdges;
        Media::PixelShader lumaEdges;
        Media::PixelShader alphaEdges;
        Media::ComputeShader colorEdgeRows;
        Media::ComputeShader lumaEdgeRows;
        Media::ComputeShader alphaEdgeRows;
    };

    EdgeFilter();
    // Always a new image of the source's size.
    Image filterImage(RenderContext& section, Image image) override;
    // Keeps the two checks exclusive: turning one on turns the other off.
    bool onEvent(EffectEvent& event) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber strength { items, L"強さ", 100, 0, 1000, 0.1 };
    EffectItemNumber threshold { items, L"しきい値", 0, -100, 100, 0.01 };
    EffectItemColor color { items, L"色", 0xff, 0xff, 0xff };
    Notifying<EffectItemCheck> lumaEdges { items, L"輝度エッジを抽出", true };
    Notifying<EffectItemCheck> alphaEdges { items, L"透明度エッジを抽出", false };
};

} // namespace Effect
