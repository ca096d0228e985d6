// "ローテーション": turns the image by quarter turns.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemNumber.h"
#include "media/PixelShader.h"

namespace Effect {

class BasicRotate : public ImageFilter<SharedResourceEffect<BasicRotate>> {
public:
    // The two shaders, made once for the prototype and shared by its instances.
    struct CommonResource {
        CommonResource();
        Media::PixelShader straight; // b0: offset, step (int2)
        Media::PixelShader transposed; // b0: offset, step (int2)
    };

    BasicRotate();
    // Positive turns are clockwise on the screen; a whole turn or none returns the source.
    Image filterImage(RenderContext& section, Image image) override;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber quarterTurns { items, L"90度回転", 0, -4, 4, 1 };
};

} // namespace Effect
