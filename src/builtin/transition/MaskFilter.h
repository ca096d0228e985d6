// "マスク": multiplies the object by the brightness of a figure, an image or a scene.
#pragma once

#include <memory>

#include "catalogue/InputSources.h"
#include "effect/anchor/MoveXYAnchorEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemMaskSelect.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "media/PixelShader.h"

namespace Effect {

class BokashiFilter;

class MaskFilter : public MoveXYAnchorEffect {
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
    std::shared_ptr<EffectBase> createInstance() override;
    void createCommonResource() override;
    void shareResource(EffectBase& prototype) override;
    // Asks the caches for the mask's file or scene ahead of the frame.
    void preInputVideo(RenderContext& section) override;
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber x { items, L"X", 0, -5000, 5000, 0.1 };
    EffectItemNumber y { items, L"Y", 0, -5000, 5000, 0.1 };
    EffectItemNumberGroup group { items, L"Group", { &x, &y }, true };
    EffectItemNumber rotation { items, L"回転", 0, -3600, 3600, 0.01 };
    EffectItemNumber size { items, L"サイズ", 100, 0, 4000, 1 };
    EffectItemNumber aspect { items, L"縦横比", 0, -100, 100, 0.01 };
    EffectItemNumber blur { items, L"ぼかし", 0, 0, 1000, 1 };
    // Built before the check it names, which the constructor hands over by address.
    EffectItemMaskSelect source { items, L"マスクの種類", &InputSources::figureNames(), InputSources::figureList(),
        &fitScene };
    EffectItemCheck fitScene { items, L"シーンの長さを合わせる", false };
    EffectItemCheck invert { items, L"マスクの反転", false };
    EffectItemCheck fitImage { items, L"元のサイズに合わせる", false };
};

} // namespace Effect
