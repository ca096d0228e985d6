// "ぼかし": the box blur, whose blur routines other effects call on the registered
// prototype so that every blur shares one set of shaders.
#pragma once

#include <cstdint>
#include <memory>

#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "media/PixelShader.h"

namespace Effect {

class BokashiFilter : public EffectBase {
public:
    // Edge modes of blur and blurOnce, as their callers number them.
    static constexpr int edgeGrow = 0; // the image grows by the blur on each side
    static constexpr int edgeTransparent = 1; // outside counts as transparent black
    static constexpr int edgeClamp = 2; // outside repeats the edge pixels

    // One box pass per axis and edge mode, made once for the prototype and shared.
    struct CommonResource {
        CommonResource();
        // [mode][0] vertical, [mode][1] horizontal; b0: width, height, range, divive.
        Media::PixelShader passes[3][2];
    };

    BokashiFilter();
    std::shared_ptr<EffectBase> createInstance() override;
    void createCommonResource() override;
    void shareResource(EffectBase& prototype) override;
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;

    // Two box passes per axis (which weights the centre more than one); aspect in -1..1
    // shortens the vertical (above 0) or horizontal (below 0) range. Range 0 returns the
    // image itself.
    std::unique_ptr<Media::ResourceBuffer> blur(
        std::unique_ptr<Media::ResourceBuffer> image, int range, float aspect, int edgeMode);
    // One box pass per axis with the same range.
    std::unique_ptr<Media::ResourceBuffer> blurOnce(
        std::unique_ptr<Media::ResourceBuffer> image, int range, int edgeMode);

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber range { items, L"範囲", 5, 0, 1000, 1 };
    EffectItemNumber aspect { items, L"縦横比", 0, -100, 100, 0.01 };
    EffectItemNumber lightStrength { items, L"光の強さ", 0, 0, 60, 0.1 };
    EffectItemCheck keepSize { items, L"サイズ固定", false };

private:
    std::unique_ptr<Media::ResourceBuffer> pass(
        std::unique_ptr<Media::ResourceBuffer> image, int r, int edgeMode, bool vertical);
};

} // namespace Effect
