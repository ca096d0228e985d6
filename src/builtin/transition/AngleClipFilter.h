// "扇クリッピング": cuts a fan-shaped sector away around a movable centre, with soft edges.
#pragma once

#include <cstdint>
#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/anchor/MoveXYAnchorEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class AngleClipFilter : public ImageFilter<SharedResourceEffect<AngleClipFilter, MoveXYAnchorEffect>> {
public:
    // The two shaders, made once for the prototype and shared by its instances. b0 of
    // both: offset, directionS, directionE, directionL (float2), range, limit (float).
    struct CommonResource {
        CommonResource();
        Media::PixelShader narrow; // sectors below a half turn
        Media::PixelShader wide; // a half turn or more
        // The same for working-format images.
        Media::ComputeShader narrowRows;
        Media::ComputeShader wideRows;
    };

    AngleClipFilter();
    Image filterImage(RenderContext& section, Image image) override;

    // The cut itself, also used by the clock wipe of the transition list: removes the
    // sector of sweep degrees from start (a negative sweep turning the other way; 0 is
    // up, angles grow clockwise) around the image's centre moved by (x, y), with edges
    // about blur + 1 pixels soft. No sweep returns the image; a full turn clears it.
    std::unique_ptr<Media::ResourceBuffer> clip(
        std::unique_ptr<Media::ResourceBuffer> image, double start, double sweep, double x, double y, int32_t blur);

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber centreX { items, L"中心X", 0, -5000, 5000, 0.1 };
    EffectItemNumber centreY { items, L"中心Y", 0, -5000, 5000, 0.1 };
    EffectItemNumberGroup group { items, L"Group", { &centreX, &centreY }, true };
    EffectItemNumber baseAngle { items, L"基準角", 0, -3600, 3600, 0.01 };
    EffectItemNumber rangeAngle { items, L"範囲角", 90, -360, 360, 0.01 };
    EffectItemNumber blur { items, L"ぼかし", 1, 0, 2000, 1 };
    EffectItemCheck centred { items, L"基準角を中央にする", false };
};

} // namespace Effect
