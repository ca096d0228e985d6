// "枠線": a frame band around the image, with optionally rounded corners, in a colour
// or filled with a tiled pattern picture, and a margin between band and image.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "builtin/decoration/BorderFilter.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemMediaFile.h"
#include "effect/item/EffectItemNumber.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class FrameLineFilter : public ImageFilter<SharedResourceEffect<FrameLineFilter>> {
public:
    // b0 of both: color, center, offset, dist, radius, len (48 bytes).
    struct CommonResource {
        CommonResource();
        Media::PixelShader color; // t0 source
        Media::PixelShader pattern; // t0 source, t1 pattern
        // The same for working-format images: u1 source, t0 pattern.
        Media::ComputeShader colorRows;
        Media::ComputeShader patternRows;
    };

    FrameLineFilter();
    // A new image of (W + 2 (X + size)) × (H + 2 (Y + size)); none when that has no
    // pixel; the source itself when the pattern's picture is missing.
    Image filterImage(RenderContext& section, Image image) override;
    void preInputVideo(RenderContext& section) override;
    bool isSupportedFile(const std::wstring& path) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber x { items, L"X", 0, -1000, 1000, 1 };
    EffectItemNumber y { items, L"Y", 0, -1000, 1000, 1 };
    EffectItemNumber size { items, L"サイズ", 10, 0, 1000, 1 };
    EffectItemNumber roundness { items, L"丸み", 0, 0, 1000, 1 };
    EffectItemColor color { items, L"枠色", 0xff, 0xff, 0xff };
    EffectItemMediaFile patternFile { items, L"パターン画像", BorderFilter::mediaFileFilter() };
};

} // namespace Effect
