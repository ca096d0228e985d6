// "発光": a glow from the bright parts of the image, blurred at four scales.
#pragma once

#include <memory>

#include "builtin/blur/BokashiFilter.h"
#include "builtin/common/BuiltinEffect.h"
#include "builtin/common/ImageFilter.h"
#include "builtin/common/RegisteredEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

class BloomFilter : public ImageFilter<BuiltinEffect<BloomFilter>> {
public:
    BloomFilter();
    void createCommonResource() override;
    void shareResource(EffectBase& prototype) override;
    // A new image: the source, grown by the spread on every side unless the size is
    // kept, with the four glows added.
    std::unique_ptr<Media::ResourceBuffer> filterImage(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;

    // Blurs image by range and adds it onto target, centred.
    void addGlow(Media::ResourceBuffer& target, std::unique_ptr<Media::ResourceBuffer> image, int range, bool keep);

    EffectItemNumber strength { items, L"強さ", 100, 0, 500, 0.1 };
    EffectItemNumber spread { items, L"拡散", 250, 10, 1000, 1 };
    EffectItemNumber threshold { items, L"しきい値", 80, 0, 200, 0.1 };
    EffectItemNumber spreadSpeed { items, L"拡散速度", 0, 0, 60, 1 };
    EffectItemColor lightColor { items, L"光色", 0, 0, 0, true, EffectItem::typeColorOptional };
    EffectItemCheck keepSize { items, L"サイズ固定", false };

private:
    BorrowedEffect<BokashiFilter> blur_ { L"ぼかし" };
};

} // namespace Effect
