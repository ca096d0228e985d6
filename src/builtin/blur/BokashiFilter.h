// "ぼかし": the box blur, whose blur routines other effects call on the registered
// prototype so that every blur shares one set of shaders.
#pragma once

#include <cstdint>
#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class BokashiFilter : public ImageFilter<SharedResourceEffect<BokashiFilter>> {
public:
    // Edge modes of blur and blurOnce, as their callers number them.
    static constexpr int edgeGrow = 0; // the image grows by the blur on each side
    static constexpr int edgeTransparent = 1; // outside counts as transparent black
    static constexpr int edgeClamp = 2; // outside repeats the edge pixels

    // How one box pass is computed. All three give the same pixels: the pixel shaders
    // sum every tap of every pixel, the compute forms keep a running sum along the line,
    // whose cost does not grow with the range. The whole-line form runs one thread per
    // line; the tiled form cuts each line into runs, which spreads a pass over the
    // threads of a rasteriser on the CPU.
    enum class PassForm { pixel, wholeLines, tiledLines };

    // One box pass per axis and edge mode, made once for the prototype and shared.
    // [mode][0] vertical, [mode][1] horizontal; b0: width, height, range, divide.
    struct CommonResource {
        CommonResource();
        Media::PixelShader passes[3][2];
        Media::ComputeShader lines[3][2];
        Media::ComputeShader tiledLines[3][2];
        // A vertical pass and then a horizontal one in one dispatch (passPair) for
        // horizontal ranges up to pairRanges[variant]; b0, carried by each dispatch: width,
        // height, both ranges and both divisors.
        Media::ComputeShader pairs[3][3];
    };
    // The longest horizontal range of each pair shader; a pair takes the first that fits.
    static constexpr int pairRanges[3] = { 2, 4, 8 };
    // The longest vertical range of passPair's one dispatch: its sums restart every 64
    // rows as the tiled pass's runs of that range do.
    static constexpr int longestPairRangeV = 32;

    BokashiFilter();
    Image filterImage(RenderContext& section, Image image) override;

    // Two box passes per axis (which weights the centre more than one); aspect in -1..1
    // shortens the vertical (above 0) or horizontal (below 0) range. Range 0 returns the
    // image itself.
    std::unique_ptr<Media::ResourceBuffer> blur(
        std::unique_ptr<Media::ResourceBuffer> image, int range, float aspect, int edgeMode);
    // One box pass per axis with the same range.
    std::unique_ptr<Media::ResourceBuffer> blurOnce(
        std::unique_ptr<Media::ResourceBuffer> image, int range, int edgeMode);
    // One box pass of radius r along one axis through the given form (blur and blurOnce
    // take the tiled running sums). r <= 0 returns the image itself. Images of another
    // format than the working one, or not made for storage access (the compute forms
    // read their source as a storage image), always take the pixel shaders. Edge modes
    // other than 1 and 2 grow.
    std::unique_ptr<Media::ResourceBuffer> pass(
        std::unique_ptr<Media::ResourceBuffer> image, int r, int edgeMode, bool vertical, PassForm form);

    // A vertical pass of range rV and then a horizontal one of range rH, in one dispatch
    // where the ranges allow (both above 0, rV up to longestPairRangeV, rH up to the
    // last of pairRanges) on an image the compute forms take, else as two passes through
    // the tiled running sums (or the pixel shaders, as pass chooses). Each vertical
    // result is rounded as the image between two passes would hold it, so the pair gives
    // the two tiled passes' pixels.
    std::unique_ptr<Media::ResourceBuffer> passPair(
        std::unique_ptr<Media::ResourceBuffer> image, int rV, int rH, int edgeMode);

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber range { items, L"範囲", 5, 0, 1000, 1 };
    EffectItemNumber aspect { items, L"縦横比", 0, -100, 100, 0.01 };
    EffectItemNumber lightStrength { items, L"光の強さ", 0, 0, 60, 0.1 };
    EffectItemCheck keepSize { items, L"サイズ固定", false };
};

} // namespace Effect
