// "カラーキー": makes the pixels whose luminance and colour difference all lie near a
// key colour's transparent, with optional edge erosion.
#pragma once

#include <array>
#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemNumber.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class ColorKeyFilter : public ImageFilter<SharedResourceEffect<ColorKeyFilter>> {
public:
    // b0 of all: key (float3), range, len (float3), divie.
    struct CommonResource {
        CommonResource();
        Media::PixelShader plain; // t0 source: the keyed source in one pass
        Media::PixelShader mask; // t0 source: alpha 1 where a pixel is kept
        Media::PixelShader rows; // t0 mask: the row sums of the erosion's square
        Media::PixelShader eroded; // t0 source, t1 row sums: the source times the eroded mask
        // For working-format images, compute: u0 target, u1 source. The erosion of one
        // pixel works out the mask itself.
        Media::ComputeShader plainRows;
        Media::ComputeShader erodedOneRows;
    };

    struct Constants {
        float key[3];
        int32_t range;
        float len[3];
        float divie;
    };
    static Constants constantsFor(std::array<float, 3> key, double luminanceRange, double differenceRange, int edge);

    ColorKeyFilter();
    // The source itself while no key colour is set, else a new image of its size.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber luminanceRange { items, L"輝度範囲", 400, 0, 4096, 1 };
    EffectItemNumber differenceRange { items, L"色差範囲", 400, 0, 4096, 1 };
    EffectItemNumber edge { items, L"境界補正", 1, 0, 80, 1 };
    EffectItemColor key { items, L"基準色", 0, 0, 0, true, EffectItem::typeColorOptional };
};

} // namespace Effect
