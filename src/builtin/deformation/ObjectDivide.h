// "オブジェクト分割": cuts the image into a grid of pieces, each drawn as an object of its own.
#pragma once

#include <memory>

#include "builtin/common/BuiltinEffect.h"
#include "builtin/common/ImageFilter.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

class ObjectDivide : public ImageFilter<BuiltinEffect<ObjectDivide>> {
public:
    ObjectDivide();
    // Draws the pieces through the rest of the chain and returns no image. Fewer than
    // one piece across or down draws nothing; outside the render pipeline, where there is
    // nothing to draw the pieces with, the image passes unchanged.
    Image filterImage(RenderContext& section, Image image) override;

    EffectItemNumber across { items, L"横分割数", 10, 1, 100, 1 };
    EffectItemNumber down { items, L"縦分割数", 10, 1, 100, 1 };
};

} // namespace Effect
