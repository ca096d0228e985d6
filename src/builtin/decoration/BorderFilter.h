// "縁取り": a soft outline around the opaque area of the image, in a colour or filled
// with a tiled pattern picture, with the image on top of it.
#pragma once

#include <array>
#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemMediaFile.h"
#include "effect/item/EffectItemNumber.h"
#include "media/PixelShader.h"

namespace Effect {

class BorderFilter : public ImageFilter<SharedResourceEffect<BorderFilter>> {
public:
    // Sizes above this one sum the alpha of a reduced image, so that the taps of a pixel
    // stay at about (2 × 40 + 1)² however wide the border.
    static constexpr int directLimit = 40;
    // Sizes up to this one add up the neighbourhood from row sums made first (two images
    // of four distances each), which reads a few times fewer texels than the direct sum.
    static constexpr int rowLimit = 7;

    // b0 of all: color, offset, step, ratio, range, inverseRange, limit, firstRow (64 bytes).
    struct CommonResource {
        CommonResource();
        Media::PixelShader color; // t0 source
        Media::PixelShader colorReduced; // t0 reduced source, s0
        Media::PixelShader pattern; // t0 source, t1 pattern
        Media::PixelShader patternReduced; // t0 source, t1 pattern, s0
        Media::PixelShader rows; // t0 source
        Media::PixelShader colorRows; // t0 rows 0 … 3 away, t2 rows 4 … 7 away
        Media::PixelShader patternRows; // t0, t2 as colorRows, t1 pattern
    };

    BorderFilter();
    // A new image grown by the size on every side (the drawing centre stays); the
    // source itself for size 0 or a pattern whose picture is missing.
    Image filterImage(RenderContext& section, Image image) override;
    void preInputVideo(RenderContext& section) override;
    bool isSupportedFile(const std::wstring& path) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber size { items, L"サイズ", 5, 0, 500, 1 };
    EffectItemNumber softness { items, L"ぼかし", 5, 0, 100, 1 };
    EffectItemColor color { items, L"縁色", 0xff, 0xff, 0xff };
    EffectItemMediaFile patternFile { items, L"パターン画像", mediaFileFilter() };

    // The file types a pattern may have: the images' and then the videos'.
    static std::wstring mediaFileFilter();

private:
    // The outline alone, (W + 2a) × (H + 2a).
    std::unique_ptr<Media::ResourceBuffer> drawOutline(const Media::ResourceBuffer& image, int32_t a, int32_t b,
        const std::array<float, 4>& colour, const Media::ResourceBuffer* patternImage);
};

} // namespace Effect
