// "拡散光": a blurred, lightened copy of the image laid over it.
#pragma once

#include <memory>

#include "builtin/blur/BokashiFilter.h"
#include "builtin/common/ImageFilter.h"
#include "builtin/common/RegisteredEffect.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "media/PixelShader.h"

namespace Effect {

class DiffusionFilter : public ImageFilter<SharedResourceEffect<DiffusionFilter>> {
public:
    // t0 the blurred image, t1 the source; b0: offset (int2), level.
    struct CommonResource {
        CommonResource();
        Media::PixelShader light;
    };

    DiffusionFilter();
    void createCommonResource() override;
    void shareResource(EffectBase& prototype) override;
    // A new image of the blurred image's size (grown by the spread unless the size is kept).
    std::unique_ptr<Media::ResourceBuffer> filterImage(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber strength { items, L"強さ", 50, 0, 100, 0.1 };
    EffectItemNumber spread { items, L"拡散", 12, 0, 500, 1 };
    EffectItemCheck keepSize { items, L"サイズ固定", false };

private:
    BorrowedEffect<BokashiFilter> blur_ { L"ぼかし" };
};

} // namespace Effect
