// "ノイズ": multiplies the image by an animated procedural noise.
#pragma once

#include <cstdint>
#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/RecentImages.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemInteger.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemSelect.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class NoiseFilter : public ImageFilter<SharedResourceEffect<NoiseFilter>> {
public:
    struct CommonResource {
        CommonResource();
        Media::PixelShader field; // t0 the octave blocks or the second table, s0 wrapping linear; b0: Constants
        Media::PixelShader noise; // t0 the image, t1 the field; b0: Constants
        // The product for working-format images: u0 the result, u1 the image, t0 the field.
        Media::ComputeShader noiseRows;
        // A still noise (no speed, no change) is the same field every frame: it is drawn
        // once and then only multiplied in. The octave blocks change only with the depth.
        RecentImages fields { 3 };
        RecentImages octaveBlocks { 2 };
    };
    // The shader's block, laid out as HLSL packs it.
    struct Constants {
        float step[3];
        int32_t type;
        float offset[2];
        float cycle[2];
        float accelerate, level, limit, limitRatio;
        int32_t brightnessOnly;
        int32_t unused[3];
    };

    static std::shared_ptr<EffectItemSelect::SharedList> blendList();
    static std::shared_ptr<EffectItemSelect::SharedList> typeList();

    NoiseFilter();
    Constants constantsFor(RenderContext& section, uint32_t width, uint32_t height) const;
    // A strength of 0 returns the source itself; otherwise a new image of the same size.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber strength { items, L"強さ", 100, 0, 200, 0.1 };
    EffectItemNumber speedX { items, L"速度X", 0, -800, 800, 0.1 };
    EffectItemNumber speedY { items, L"速度Y", 0, -800, 800, 0.1 };
    EffectItemNumber changeSpeed { items, L"変化速度", 0, 0, 800, 0.1 };
    EffectItemNumber cycleX { items, L"周期X", 1, 0, 100, 0.01 };
    EffectItemNumber cycleY { items, L"周期Y", 1, 0, 100, 0.01 };
    EffectItemNumber threshold { items, L"しきい値", 0, 0, 100, 0.1 };
    EffectItemInteger seed { items, L"シード", 0, 0, 100 };
    EffectItemSelect blend { items, L"合成モード", 0, blendList() };
    EffectItemSelect noiseType { items, L"ノイズの種類", 0, typeList() };

private:
    // The noise value of every pixel for these constants, one float channel: a recent
    // frame's when its inputs were the same, else drawn now and kept.
    std::shared_ptr<const Media::ResourceBuffer> fieldFor(const Constants& c, uint32_t width, uint32_t height);
};

} // namespace Effect
