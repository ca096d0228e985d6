// "斜めクリッピング": cuts the object along a line through a movable centre, or keeps
// (or removes) a band along it, with a soft edge.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/anchor/MoveXYAnchorEffect.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class LineClipFilter : public ImageFilter<SharedResourceEffect<LineClipFilter, MoveXYAnchorEffect>> {
public:
    // The two shaders, made once for the prototype and shared by its instances.
    // b0 of both: offset, direction (float2), length, range (float).
    struct CommonResource {
        CommonResource();
        Media::PixelShader halfPlane; // width 0
        Media::PixelShader band; // any other width
        // The same for working-format images.
        Media::ComputeShader halfPlaneRows;
        Media::ComputeShader bandRows;
    };

    LineClipFilter();
    Image filterImage(RenderContext& section, Image image) override;

    // The cut itself, also used by the line wipes of the transition list: the centre is the
    // image's centre moved by (x, y); angle in degrees turns the line's normal from up
    // (0, −1) clockwise; the edge is blur + 1 pixels wide; width 0 keeps the half-plane
    // the normal points to, any other width the band of half-width width / 2 (a negative
    // width removes that band instead).
    std::unique_ptr<Media::ResourceBuffer> clip(
        std::unique_ptr<Media::ResourceBuffer> image, double angle, double x, double y, int32_t blur, int32_t width);
    // The b0 constants of that cut on a width × height image (LineClip.hlsli's ramp reads
    // the first five).
    static std::array<float, 6> cutConstants(
        uint32_t imageWidth, uint32_t imageHeight, double angle, double x, double y, int32_t blur, int32_t width);

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber centreX { items, L"中心X", 0, -5000, 5000, 0.1 };
    EffectItemNumber centreY { items, L"中心Y", 0, -5000, 5000, 0.1 };
    EffectItemNumberGroup group { items, L"Group", { &centreX, &centreY }, true };
    EffectItemNumber angle { items, L"角度", 0, -3600, 3600, 0.01 };
    EffectItemNumber blur { items, L"ぼかし", 1, 0, 2000, 1 };
    EffectItemNumber width { items, L"幅", 0, -2000, 2000, 1 };
};

} // namespace Effect
