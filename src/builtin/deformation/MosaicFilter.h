// "モザイク": square blocks of the mean colour, optionally drawn as tiles.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class MosaicFilter : public ImageFilter<SharedResourceEffect<MosaicFilter>> {
public:
    struct CommonResource {
        CommonResource();
        // t0 the block means; b0: offset (float2), block size (float).
        Media::PixelShader plain;
        Media::PixelShader tile;
        // The whole mosaic of a working-format image (u1) into u0; b0: origin (int2),
        // block size, tiled (int).
        Media::ComputeShader blocks;
    };

    MosaicFilter();
    // A block size of 1 or less returns the source itself.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber size { items, L"サイズ", 12, 1, 2000, 1 };
    EffectItemCheck tiled { items, L"タイル風", false };
};

} // namespace Effect
