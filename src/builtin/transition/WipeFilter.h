// "ワイプ": the object appears and disappears through a wipe pattern of the transition list.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemSelect.h"
#include "media/PixelShader.h"

namespace Resource {
class TransitionList;
}

namespace Effect {

class WipeFilter : public ImageFilter<SharedResourceEffect<WipeFilter>> {
public:
    // The passes, made once for the prototype and shared. apply: t0 the image, t1 the
    // mask; b0: inverted (float). line: t0 the image; b0: a line cut's offset, direction
    // (float2), length, inverted (float).
    struct CommonResource {
        CommonResource();
        Media::PixelShader apply;
        Media::PixelShader line;
    };

    // The transition list whose patterns the wipes draw; it must outlive the wipes
    // rendered while it is installed (the program entry installs the resource set's).
    static void setTransitionList(const Resource::TransitionList* list);

    WipeFilter();
    // Outside both windows the very image given; inside, the image cut by the pattern
    // at the progress. Without a pattern (no list, an index outside it) the image passes.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber fadeIn { items, L"イン", 0.5, 0, 10, 0.01 };
    EffectItemNumber fadeOut { items, L"アウト", 0.5, 0, 10, 0.01 };
    EffectItemNumber blur { items, L"ぼかし", 2, 0, 100, 1 };
    EffectItemSelect kind;
    EffectItemCheck keepAspect { items, L"縦横比固定", true };
    EffectItemCheck invertIn { items, L"反転(イン)", false };
    EffectItemCheck invertOut { items, L"反転(アウト)", false };
};

} // namespace Effect
