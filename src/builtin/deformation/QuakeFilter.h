// "振動": shakes the object by moving where it is drawn; the image passes unchanged.
#pragma once

#include <cstdint>
#include <memory>

#include "builtin/common/BuiltinEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

class QuakeFilter : public BuiltinEffect<QuakeFilter> {
public:
    struct Offset {
        double x = 0, y = 0, z = 0;
    };

    QuakeFilter();
    // The displacement at the section's frame.
    Offset offsetAt(const RenderContext& section) const;
    // The random sequence's key of the object and part being drawn.
    static int64_t keyOf(const RenderContext& section);
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;

    EffectItemNumber x { items, L"X", 10, -500, 500, 1 };
    EffectItemNumber y { items, L"Y", 10, -500, 500, 1 };
    EffectItemNumber z { items, L"Z", 0, -500, 500, 1 };
    EffectItemNumber period { items, L"周期", 1, 1, 100, 1 };
    EffectItemCheck randomStrength { items, L"ランダムに強さを変える", true };
    EffectItemCheck complex { items, L"複雑に振動", false };
};

} // namespace Effect
