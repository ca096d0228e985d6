// "閃光": a radial burst of light from a point, in front of or behind the object.
#pragma once

#include <memory>

#include "builtin/blur/BlurFilter.h"
#include "builtin/common/BuiltinEffect.h"
#include "builtin/common/ImageFilter.h"
#include "builtin/common/RegisteredEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemSelect.h"

namespace Effect {

class FlashFilter : public ImageFilter<BuiltinEffect<FlashFilter>> {
public:
    // "合成モード" values.
    static constexpr int flashFront = 0;
    static constexpr int flashBehind = 1;
    static constexpr int flashOnly = 2;

    FlashFilter();
    void createCommonResource() override;
    void shareResource(EffectBase& prototype) override;
    // A new image: the zoom-blurred flash (grown unless the size is kept; the drawing
    // centre moves with the growth) and the object in front of or behind it.
    std::unique_ptr<Media::ResourceBuffer> filterImage(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;

    static std::shared_ptr<EffectItemSelect::SharedList> compositeList();

    EffectItemNumber strength { items, L"強さ", 100, 0, 100, 0.1 };
    EffectItemNumber x { items, L"X", 0, -2000, 2000, 0.1 };
    EffectItemNumber y { items, L"Y", 0, -2000, 2000, 0.1 };
    EffectItemSelect composite { items, L"合成モード", flashFront, compositeList() };
    EffectItemColor lightColor { items, L"光色", 0, 0, 0, true, EffectItem::typeColorOptional };
    EffectItemCheck keepSize { items, L"サイズ固定", false };

private:
    BorrowedEffect<BlurFilter> radial_ { L"放射ブラー" };
};

} // namespace Effect
