// "拡張色設定": leaves the image alone; its colour replaces a colour item of the effect
// that stands in front of it in the object.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "builtin/common/BuiltinEffect.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"

namespace Effect {

class ExpandedColorFilter : public BuiltinEffect<ExpandedColorFilter> {
public:
    ExpandedColorFilter();
    // The source itself.
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;

    // "R", "G" and "B" at the section, each rounded (halves away from zero) into 0..255.
    std::array<uint8_t, 3> getColor(const RenderContext& section) const;

    // The colour of item c among the object's effects (input, its output, then the
    // filters): the n-th colour item of an effect takes the n-th of the run of
    // 拡張色設定 effects directly behind it (behind the output for an input effect);
    // without such a partner, or when no effect holds c, c keeps its own colour.
    static std::array<uint8_t, 3> resolveItemColor(const std::vector<std::shared_ptr<EffectBase>>& effects,
        const RenderContext& section, const EffectItemColor& c);

    // Makes colour items read at render time (EffectItemColor::getColor with a section)
    // take their colours through resolveItemColor while the section's extendedColor flag
    // is set, from the effects of the object the section points at.
    static void installResolver();

    EffectItemNumber red { items, L"R", 255, 0, 255, 1 };
    EffectItemNumber green { items, L"G", 255, 0, 255, 1 };
    EffectItemNumber blue { items, L"B", 255, 0, 255, 1 };
    EffectItemNumberGroup group { items, L"Group", { &red, &green, &blue }, true };
};

} // namespace Effect
