// "画像ループ": repeats the image in a grid, as one larger image or as separate objects.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "media/PixelShader.h"

namespace Effect {

class ImageLoop : public ImageFilter<SharedResourceEffect<ImageLoop>> {
public:
    struct CommonResource {
        CommonResource();
        Media::PixelShader loop; // s0 wrapping linear; b0: origin, repeat, inverse target size
    };

    ImageLoop();
    // A new image of the repeated size; with 個別オブジェクト the tiles are drawn as
    // objects of their own through the rest of the chain and no image is returned.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber across { items, L"横回数", 1, 1, 100, 1 };
    EffectItemNumber down { items, L"縦回数", 1, 1, 100, 1 };
    EffectItemNumber offsetX { items, L"オフセットX", 0, -10000, 10000, 0.001 };
    EffectItemNumber offsetY { items, L"オフセットY", 0, -10000, 10000, 0.001 };
    EffectItemCheck separate { items, L"個別オブジェクト", false };
};

} // namespace Effect
