// "クロマキー": makes the pixels near a key colour's hue and saturation transparent,
// with optional spill correction and edge erosion.
#pragma once

#include <array>
#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemNumber.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class ChromaKeyFilter : public ImageFilter<SharedResourceEffect<ChromaKeyFilter>> {
public:
    // b0 of all three: keyH, keyS, lenH, lenS, keyU, keyV, range, divie, correct, transparent,
    // keyDirection, rangeDirection.
    struct CommonResource {
        CommonResource();
        Media::PixelShader difference; // t0 source
        Media::PixelShader plain; // t0 source (works out the difference itself)
        Media::PixelShader eroded; // t0 source, t1 difference map
        Media::PixelShader erodedOne; // the same for an edge of 1, unrolled
        // The compute forms for working-format images: u0 target, u1 source.
        Media::ComputeShader plainRows; // a hard edge
        Media::ComputeShader erodedOneRows; // an edge of 1, with no difference map
        // The same two for a key with neither correction.
        Media::ComputeShader uncorrectedPlainRows;
        Media::ComputeShader uncorrectedErodedOneRows;
    };

    // The shaders' constants for a key colour (0..1) and the items' values.
    struct Constants {
        float keyH, keyS, lenH, lenS, keyU, keyV;
        int32_t range;
        float divie, correct, transparent;
        // cos and sin of the key's hue keyH × pi and of the hue range's half width lenH × pi:
        // the shaders measure hue distances by them.
        float keyDirection[2], rangeDirection[2];
        float pad[2];
    };
    static Constants constantsFor(
        std::array<float, 3> key, double hueRange, double saturationRange, int edge, bool correct, bool transparent);

    // The map of how far each pixel of the source lies from the key (through the
    // difference shader of a chroma key's common resource): x the saturation distance,
    // y and z the pixel's U and V, w how much of the pixel to keep. The colour range
    // conversion finds its pixels through the same map.
    static std::unique_ptr<Media::ResourceBuffer> makeDifferenceMap(
        Media::PixelShader& difference, const Media::ResourceBuffer& source, const Constants& constants);

    ChromaKeyFilter();
    // The source itself while no key colour is set, else a new image of its size.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber hueRange { items, L"色相範囲", 16, 0, 256, 1 };
    EffectItemNumber saturationRange { items, L"彩度範囲", 96, 0, 256, 1 };
    EffectItemNumber edge { items, L"境界補正", 1, 0, 8, 1 };
    EffectItemColor key { items, L"基準色", 0, 0, 0, true, EffectItem::typeColorOptional };
    EffectItemCheck colorCorrection { items, L"色彩補正", false };
    EffectItemCheck transparencyCorrection { items, L"透過補正", false };
};

} // namespace Effect
