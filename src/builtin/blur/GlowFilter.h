// "グロー": the bright parts of the image spread as a soft glow, or drawn out as
// star-like streaks.
#pragma once

#include <memory>

#include "builtin/blur/BokashiFilter.h"
#include "builtin/common/ImageFilter.h"
#include "builtin/common/RegisteredEffect.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemSelect.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class GlowFilter : public ImageFilter<SharedResourceEffect<GlowFilter>> {
public:
    // "形状" values.
    static constexpr int shapeSoft = 0;
    static constexpr int shapeLine = 6;

    struct CommonResource {
        CommonResource();
        // t0 the light; b0: offset (float2), step (float2), stepRatio, sampleNum.
        Media::PixelShader streak;
        // The same for working-format images: u0 the glow it adds into, u1 the light with a
        // transparent border as wide as the taps reach; b0: origin (int2), the bordered
        // light's texel under the glow's pixel (0, 0), step, stepRatio, sampleNum, then
        // adding (0: the glow is written, not read).
        Media::ComputeShader streakRows;
        // u0 and u3 the lowest and highest value over a box of u1 and u2 for each of their
        // pixels; b0: stride, first, last (int2 each), the box of a pixel p from p * stride
        // + first to p * stride + last.
        Media::ComputeShader lightRange;
    };

    GlowFilter();
    void createCommonResource() override;
    void shareResource(EffectBase& prototype) override;
    // A new image: the glow, grown by the spread on every side unless the size is kept,
    // with the source over it unless only the light is asked for.
    std::unique_ptr<Media::ResourceBuffer> filterImage(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber strength { items, L"強さ", 40, 0, 500, 0.01 };
    EffectItemNumber spread { items, L"拡散", 50, 0, 500, 1 };
    EffectItemNumber angle { items, L"角度", 25, -3600, 3600, 0.01 };
    EffectItemNumber threshold { items, L"しきい値", 80, 0, 200, 0.1 };
    EffectItemNumber ratio { items, L"比率", 100, 0, 100, 0.1 };
    EffectItemNumber softness { items, L"ぼかし", 1, 0, 50, 1 };
    EffectItemSelect shape { items, L"形状", 1, shapeList() };
    EffectItemColor lightColor { items, L"光色", 0, 0, 0, true, EffectItem::typeColorOptional };
    EffectItemCheck lightOnly { items, L"光成分のみ", false };
    EffectItemCheck keepSize { items, L"サイズ固定", false };

    static std::shared_ptr<EffectItemSelect::SharedList> shapeList();

private:
    // The light of the streaks' compute passes: with a transparent border of border texels,
    // at least as wide as a streak reaches beyond the light from the glow's edge, and the
    // lowest and highest values of its blocks of blockWidth × blockHeight texels.
    struct BorderedLight {
        static constexpr int32_t blockWidth = 8, blockHeight = 4;
        std::unique_ptr<Media::ResourceBuffer> light, blockLow, blockHigh;
        int32_t border = 0;
    };

    // Adds one streak of the light into the glow, or writes it there when first and bordered;
    // bordered, when given, is read instead of the light by a compute pass. False when the
    // streak has no length and draws nothing.
    bool addStreak(Media::ResourceBuffer& glow, const Media::ResourceBuffer& light, const BorderedLight* bordered,
        bool first, double length, double stretch, double degrees);
    // The light bordered for the streaks, with its blocks' ranges.
    BorderedLight borderedLight(const Media::ResourceBuffer& light, int32_t border);
    // Runs lightRange over source into low and high.
    void rangeOf(Media::ResourceBuffer& low, Media::ResourceBuffer& high, const Media::ResourceBuffer& lowSource,
        const Media::ResourceBuffer& highSource, const int32_t (&box)[6]);

    BorrowedEffect<BokashiFilter> blur_ { L"ぼかし" };
};

} // namespace Effect
