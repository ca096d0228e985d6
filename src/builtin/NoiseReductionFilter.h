// "ノイズ除去": smooths small differences between neighbouring pixels, keeping edges.
#pragma once

#include <memory>

#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemNumber.h"
#include "media/PixelShader.h"

namespace Effect {

class NoiseReductionFilter : public EffectBase {
public:
    struct CommonResource {
        CommonResource();
        Media::PixelShader smooth; // b0: range (int), level, limit (float)
    };

    NoiseReductionFilter();
    std::shared_ptr<EffectBase> createInstance() override;
    void createCommonResource() override;
    void shareResource(EffectBase& prototype) override;
    // A new image of the same size.
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber strength { items, L"強さ", 100, 0, 100, 0.1 };
    EffectItemNumber range { items, L"範囲", 2, 1, 8, 1 };
    EffectItemNumber threshold { items, L"しきい値", 20, 0, 200, 1 };
};

} // namespace Effect
