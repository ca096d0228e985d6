// "領域拡張": adds transparent (or edge-repeating) margins around the object's image.
#pragma once

#include "builtin/common/BuiltinEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

class BasicExpand : public BuiltinEffect<BasicExpand> {
public:
    BasicExpand();
    // The same image when no margin is above 0, else a new, larger one.
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;

    EffectItemNumber top { items, L"上", 0, 0, 4000, 1 };
    EffectItemNumber bottom { items, L"下", 0, 0, 4000, 1 };
    EffectItemNumber left { items, L"左", 0, 0, 4000, 1 };
    EffectItemNumber right { items, L"右", 0, 0, 4000, 1 };
    EffectItemCheck fill { items, L"塗りつぶし", false };
};

} // namespace Effect
