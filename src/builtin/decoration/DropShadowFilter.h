// "ドロップシャドウ": a shifted, blurred, coloured silhouette of the object behind it,
// either inside the object's image or drawn as a drawing of its own.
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

class DropShadowFilter : public ImageFilter<BuiltinEffect<DropShadowFilter>> {
public:
    DropShadowFilter();
    void createCommonResource() override;
    void shareResource(EffectBase& prototype) override;
    // A new image holding the shadow and the object over it (the drawing centre moves
    // so the object stays in place), or the source itself when the shadow is drawn apart.
    Image filterImage(RenderContext& section, Image image) override;

    EffectItemNumber x { items, L"X", -40, -1000, 1000, 1 };
    EffectItemNumber y { items, L"Y", 24, -1000, 1000, 1 };
    EffectItemNumber density { items, L"濃さ", 40, 0, 100, 0.1 };
    EffectItemNumber spread { items, L"拡散", 10, 0, 500, 1 };
    EffectItemColor color { items, L"影色", 0, 0, 0 };
    EffectItemCheck separate { items, L"影を別オブジェクトで描画", false };

private:
    BorrowedEffect<BokashiFilter> blur_ { L"ぼかし" };
};

} // namespace Effect
