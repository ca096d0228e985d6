// "透明度": makes the object more transparent.
#pragma once

#include "builtin/common/BuiltinEffect.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

class BasicAlpha : public BuiltinEffect<BasicAlpha> {
public:
    BasicAlpha();
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;

    EffectItemNumber transparency { items, L"透明度", 0, 0, 100, 0.01 };
};

} // namespace Effect
