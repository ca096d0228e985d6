// "特定色域変換": recolours the pixels near one colour's hue and saturation to a second
// colour, finding them through the chroma key's difference map.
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

class ColorChangeFilter : public ImageFilter<SharedResourceEffect<ColorChangeFilter>> {
public:
    struct CommonResource {
        CommonResource();
        Media::PixelShader difference; // the chroma key's difference map
        // b0: afterY, afterU, afterV, beforeY, beforeU, beforeV, range, divie, correct,
        // then keyH, keyS, lenH, lenS at byte 48 and the chroma key's keyDirection and
        // rangeDirection at byte 64. t0 source; the eroded ones t1 the difference map.
        Media::PixelShader plain;
        Media::PixelShader eroded;
        Media::PixelShader erodedOne; // for an edge of 1, unrolled
        // For working-format images, compute: u0 target, u1 source, b0 as above; the edge
        // of 1 works out the differences itself.
        Media::ComputeShader plainRows;
        Media::ComputeShader erodedOneRows;
        // The same two without the colour correction.
        Media::ComputeShader uncorrectedPlainRows;
        Media::ComputeShader uncorrectedErodedOneRows;
    };

    struct Constants {
        float afterY, afterU, afterV, beforeY, beforeU, beforeV;
        int32_t range;
        float divie, correct;
        float pad[3];
    };
    static Constants constantsFor(std::array<float, 3> before, std::array<float, 3> after, int edge, bool correct);

    ColorChangeFilter();
    // The source itself while either colour is unset, else a new image of its size.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber hueRange { items, L"色相範囲", 16, 0, 256, 1 };
    EffectItemNumber saturationRange { items, L"彩度範囲", 96, 0, 256, 1 };
    EffectItemNumber edge { items, L"境界補正", 1, 0, 8, 1 };
    EffectItemColor before { items, L"変換前の色", 0, 0, 0, true, EffectItem::typeColorOptional };
    EffectItemColor after { items, L"変換後の色", 255, 255, 255, false, EffectItem::typeColorOptional };
    EffectItemCheck colorCorrection { items, L"色彩補正", false };
};

} // namespace Effect
