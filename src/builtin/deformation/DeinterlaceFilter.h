// "インターレース解除": rebuilds one field of an interlaced frame from the other.
#pragma once

#include <array>
#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemSelect.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class DeinterlaceFilter : public ImageFilter<SharedResourceEffect<DeinterlaceFilter>> {
public:
    struct CommonResource {
        CommonResource();
        Media::PixelShader field; // b0: type (int)
        // The same for working-format images (u1 into u0), one per type at its index.
        std::array<Media::ComputeShader, 3> rows;
    };

    // "奇数" (0), "偶数" (1), "二重化" (2), made once and shared.
    static std::shared_ptr<EffectItemSelect::SharedList> methodList();

    DeinterlaceFilter();
    // A new image of the same size.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemSelect method { items, L"解除方法", 0, methodList() };
};

} // namespace Effect
